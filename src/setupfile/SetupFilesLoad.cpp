// Loading a setup file into the main window: the questions, the checks against a connected
// motor, the parameters into the controls, the program and the module settings into their
// places. Without a motor the file selects the model and the module and its parameters are
// written back through the link, which echoes them; with one, SetupFilesOnline.cpp writes them.
#include "setupfile/SetupFiles.h"

#include "mainwindow/LoadInformation.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "params/ParamControlBits.h"
#include "params/ParamControlInfo.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"
#include "setupfile/SetupFileReader.h"
#include "setupfile/SetupFilesLoadState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include <cerrno>

namespace vx {

namespace {

constexpr std::size_t ShownLineLength = 100;

// The window's parameter controls as the reader sees them.
class TWindowControls : public ISetupControls {
public:
    explicit TWindowControls(const TfrmVeltrix& window) : FWindow(window) {}

    int Count() const override { return FWindow.ControlCount(); }
    const std::string& Caption(int index) const override
    {
        static const std::string none;
        const CParamControl* control = FWindow.Control(index);
        return control ? control->Caption() : none;
    }
    int Register(int index) const override
    {
        const CParamControl* control = FWindow.Control(index);
        return control ? control->Register() : -1;
    }
    TLoadKind Kind(int index) const override
    {
        const CParamControl* control = FWindow.Control(index);
        if (!control)
            return {TLoadKind::ReadOnly};
        const auto* bits = dynamic_cast<const CParamControlBits*>(control);
        return LoadKindOf(dynamic_cast<const CParamControlInfo*>(control) != nullptr, bits != nullptr,
                          control->Mask(), bits ? bits->BitShift() : 0);
    }
    void Load(int index, std::string_view value) override { FWindow.Control(index)->LoadFromText(value); }
    std::int32_t Value(int index) const override { return FWindow.Control(index)->GetValue(); }
    void SetValue(int index, std::int32_t value) override { FWindow.Control(index)->SetValue(value); }

private:
    const TfrmVeltrix& FWindow;
};

class TBoxQuestions : public ISetupQuestions {
public:
    explicit TBoxQuestions(TfrmVeltrix& window) : FWindow(window) {}
    bool UseBusAddress() override { return Ask(2070); }
    bool UseNodeId() override { return Ask(2073); }
    bool UseIpAddress() override { return Ask(2072); }
    void EncoderOffsetWarning() override
    {
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2071), FWindow.MsgText(2033), TBoxIcon::Warning, TBoxButtons::Ok);
    }

private:
    bool Ask(int textId)
    {
        return FWindow.Peers().Boxes->Show(FWindow.MsgText(textId), FWindow.MsgText(2033), TBoxIcon::Warning,
                                           TBoxButtons::YesNo) == brYes;
    }
    TfrmVeltrix& FWindow;
};

void ShowInformation(TfrmVeltrix& window, int textId, int captionId)
{
    TfrmLoadInformation* box = window.FLoadInformation ? window.FLoadInformation : frmLoadInformation;
    if (box) {
        box->ShowInformation(window.MsgText(textId), window.MsgText(captionId));
        return;
    }
    TfrmLoadInformation own(&window);
    own.ShowInformation(window.MsgText(textId), window.MsgText(captionId));
}

} // namespace

void TSetupFiles::LoadSetupFile(const std::string& fileName)
{
    // A load before has ended as far as this one is concerned.
    StopWriteWatch();
    if (FWindow.FOnline && !AskTransfer())
        GoOffline();
    FWindow.FUnsavedInMotor = true;
    FWindow.Peers().ProgramEditor->ResetProgram();
    FWindow.ComQueue().ResetWriteProgress();
    TfrmFSSetup* fsDialog = FPages ? FPages->frmFSSetup : nullptr;
    const bool fsShowing = fsDialog && fsDialog->FShowing;
    TLoad load;
    load.Online = FWindow.FOnline;
    try {
        ReadAndApply(fileName, load);
    } catch (const TSetupReadError& error) {
        ShowReadError(error.LineNumber > 0 ? "\nLine " + std::to_string(error.LineNumber) + ": " +
                                                 error.Line.substr(0, ShownLineLength)
                                           : std::string());
    } catch (const std::exception&) {
        ShowReadError({});
    } catch (const TCodedError&) {
        ShowReadError({});
    }
    // The dialog follows the module's status again, however the load ended.
    if (fsDialog) {
        fsDialog->FShowing = fsShowing;
        fsDialog->FHeldByLoad = false;
    }
    FWindow.ComQueue().SetWriteProgressText(FWindow.MsgText(2087));
}

void TSetupFiles::ShowReadError(const std::string& where)
{
    const int code = errno;
    FWindow.Peers().Boxes->Show(FWindow.MsgText(2086) + where, FWindow.MsgText(2063) + " " + std::to_string(code),
                                TBoxIcon::Error, TBoxButtons::Ok);
}

void TSetupFiles::ReadAndApply(const std::string& fileName, TLoad& load)
{
    load.Lines = SetupFileLinesOf(ReadSetupFileBytes(fileName));
    load.Sections = ScanSections(load.Lines);
    const TSetupSections& sections = load.Sections;
    load.Record[0] = static_cast<std::uint8_t>(sections.ModuleTypeByte);
    const int moduleVersion = FWindow.FFirmwareDialog ? FWindow.FFirmwareDialog->FModuleVersion : 0;
    const bool profiBusAddress = FWindow.FModuleType == 2 && moduleVersion > 299;
    TBoxQuestions questions(FWindow);
    const TSetupAnswers answers =
        AskQuestions(load.Lines, sections, {profiBusAddress, load.Online, FWindow.ComQueue().AbsEncoder()}, questions);

    if (load.Online) {
        load.Fit = CheckMotorFit({FWindow.FMotorFamily, FWindow.FModelCode, FWindow.FFirmwareVersion, FWindow.FModuleType},
                                 sections);
    } else {
        FWindow.SelectMotorModel(sections.FileModel);
        if (sections.FileModuleType > 0)
            load.Record[0] = static_cast<std::uint8_t>(sections.FileModuleType);
        QApplication::processEvents();
        load.Fit.HeaderFound = sections.HeaderFound;
    }
    for (const TFitBox& box : FitBoxes(load.Fit))
        ShowInformation(FWindow, box.Text, box.Caption);

    TSetupValuesContext context;
    context.Family = FWindow.FMotorFamily;
    context.HeaderFound = load.Fit.HeaderFound;
    context.ModelMatches = load.Fit.ModelMatches;
    context.ConvertOldFilter = load.Fit.ConvertOldFilter;
    context.Online = load.Online;
    context.LoadIpAddress = answers.LoadIpAddress;
    context.ProfiBusAddress = profiBusAddress;
    context.UseBusAddress = answers.UseBusAddress;
    context.LoadNodeId = answers.LoadNodeId;
    context.ModuleKeys = load.Keys = ModuleKeyGroup(sections);
    context.CyclicReadItems = FWindow.Peers().ModulePages->GetCyclicRegisterList(true);
    context.CyclicWriteItems = FWindow.Peers().ModulePages->GetCyclicRegisterList(false);
    context.ParseAddress = [](const std::string& text, std::uint32_t* out) { return TfrmVeltrix::ParseIPAddress(text, out); };
    if (FPages && FPages->frmFSSetup)
        load.Values.Dmx.Block = FPages->frmFSSetup->FSettings;
    TWindowControls controls(FWindow);
    try {
        ReadSetupValues(load.Lines, context, controls, load.Values);
    } catch (...) {
        // What was read of the module keys before the damaged line stays in the dialogs.
        ApplyModuleDialogs(load);
        throw;
    }
    if (load.Values.ProgramFound && FWindow.tsPlov)
        FWindow.pcParams->setTabVisible(FWindow.pcParams->indexOf(FWindow.tsPlov), true);
    ApplyModuleDialogs(load);

    if (load.Fit.HeaderFound && load.Online)
        WriteIntoMotor(load);
    else if (load.Fit.HeaderFound)
        ApplySetup(load);
    else if (load.Values.ProgramFound)
        LoadProgram(load);
    FWindow.SetFileName(fileName);
}

void TSetupFiles::ApplyModuleDialogs(TLoad& load)
{
    if (!FPages)
        return;
    if (load.Online)
        ApplyEthernetPage(load);
    const TSetupValues& values = load.Values;
    if (load.Keys == TModuleKeys::Dmx && FPages->frmFSSetup) {
        TfrmFSSetup& dialog = *FPages->frmFSSetup;
        // The module's status reports leave the dialog alone until the frame is queued.
        dialog.FShowing = true;
        dialog.FHeldByLoad = true;
        const TDmxValues& dmx = values.Dmx;
        if (dmx.Baudrate)
            dialog.cbBaudrate->setCurrentIndex(*dmx.Baudrate);
        if (dmx.Address)
            dialog.cbAddress->setCurrentIndex(*dmx.Address);
        if (dmx.GroupId)
            dialog.cbGroupID->setCurrentIndex(*dmx.GroupId);
        if (dmx.ModeLoaded)
            dialog.ComboBox1->setCurrentIndex(dmx.Block.Bytes[SFSModuleSettings::ModeAt]);
        if (dmx.OptionsLoaded)
            for (std::size_t bit = 0; bit < dialog.Options.size(); ++bit)
                dialog.Options[bit]->setChecked((dmx.Block.Bytes[SFSModuleSettings::OptionsAt] >> bit) & 1);
        // After the lists and boxes, whose handlers write into the block.
        dialog.FSettings = dmx.Block;
        for (std::size_t i = 0; i < FSEntryFieldCount; ++i)
            if (dmx.EntriesLoaded.test(i))
                dialog.ShowSettingsField(i);
        load.FsFrame = dialog.SetupFrame();
        load.FsListsSelected = dialog.cbBaudrate->currentIndex() >= 0 && dialog.cbAddress->currentIndex() >= 0 &&
                               dialog.cbGroupID->currentIndex() >= 0;
    } else if (load.Keys == TModuleKeys::DeviceNet && FPages->FDeviceNetDialog) {
        if (values.DeviceNet.NodeId)
            FPages->FDeviceNetDialog->cbNode->setCurrentIndex(*values.DeviceNet.NodeId);
        if (values.DeviceNet.BaudRate)
            FPages->FDeviceNetDialog->cbBaudrate->setCurrentIndex(*values.DeviceNet.BaudRate);
    }
}

void TSetupFiles::ApplySetup(const TLoad& load)
{
    const TSetupSections& sections = load.Sections;
    TModulePages::TModuleInfo record = load.Record;
    if (sections.FileModel >= 1 && sections.FileModel <= 4 && sections.FileModuleType == 0)
        record[0] = load.Values.ProgramFound ? 4 : 0;
    // Sent: the handler has copied record and block when the send returns.
    TEthernetBlock block = load.Values.ModuleBlock;
    SendMessage(FWindow.Window(), WM_VX_MODULEINFO, reinterpret_cast<std::intptr_t>(record.data()),
                reinterpret_cast<std::intptr_t>(block.data()));
    FWindow.FModuleConfigured = true;

    // Passive first; the start mode last.
    FWindow.ComQueue().QueueWriteRegister(FWindow.FMotorAddress, 2, 0, 2);
    for (int reg : RegistersToWrite(load))
        FWindow.WMWriteRegister(TMessage{WM_VX_WRITEREG, reg, 0, nullptr});
    FWindow.ComQueue().SetWriteProgressText("Transfering");
    if (load.Values.ProgramFound)
        LoadProgram(load);
    // The window holds the file's setup once the changed marks its writes posted are in; the
    // link keeps its own mark, so that a motor found later still asks to save first.
    QMetaObject::invokeMethod(&FContext, [this] { FWindow.FSetupUnsaved = false; }, Qt::QueuedConnection);

    if (!FPages)
        return;
    if (load.Keys == TModuleKeys::Dmx && FPages->frmFSSetup) {
        FWindow.ComQueue().QueueRawModuleWrite(load.FsFrame);
        FPages->frmFSSetup->FShowing = false;
        FPages->frmFSSetup->FHeldByLoad = false;
    } else if (load.Keys == TModuleKeys::DeviceNet && FPages->FDeviceNetDialog) {
        FWindow.ComQueue().QueueDeviceNetSetup(FPages->FDeviceNetDialog->cbBaudrate->currentIndex(),
                                               FPages->FDeviceNetDialog->cbNode->currentIndex());
    }
}

void TSetupFiles::LoadProgram(const TLoad& load)
{
    IProgramEditor& editor = *FWindow.Peers().ProgramEditor;
    try {
        if (load.Values.Program.size() > 3)
            editor.LoadSourceFromStream(load.Values.Program);
        if (FWindow.FOnline) {
            editor.GenerateCode();
            editor.RaiseTransferLoaded();
        }
    } catch (...) {
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2085), FWindow.MsgText(2063), TBoxIcon::Error, TBoxButtons::Ok);
    }
}

} // namespace vx
