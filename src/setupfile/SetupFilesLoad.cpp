// Loading a setup file into the main window: the questions, the checks against a connected
// motor, the parameters into the controls, the program and the module settings into their
// places. Without a motor the file selects the model and the module and its parameters are
// written back through the link, which echoes them; with one, SetupFilesOnline.cpp writes them.
#include "setupfile/SetupFiles.h"

#include "link/MotorKinds.h"
#include "mainwindow/LoadInformation.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MotorFamilies.h"
#include "mainwindow/MotorModels.h"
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

// The window's controls for the check of a whole file: they say what they would take, and
// take nothing.
class TCheckedControls : public ISetupControls {
public:
    explicit TCheckedControls(const ISetupControls& controls) : FControls(controls) {}

    int Count() const override { return FControls.Count(); }
    const std::string& Caption(int index) const override { return FControls.Caption(index); }
    int Register(int index) const override { return FControls.Register(index); }
    TLoadKind Kind(int index) const override { return FControls.Kind(index); }
    void Load(int, std::string_view) override {}
    std::int32_t Value(int index) const override { return FControls.Value(index); }
    void SetValue(int, std::int32_t) override {}

private:
    const ISetupControls& FControls;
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

void ShowInformation(TfrmVeltrix& window, const std::string& text, int captionId)
{
    TfrmLoadInformation* box = window.FLoadInformation ? window.FLoadInformation : frmLoadInformation;
    if (box) {
        box->ShowInformation(text, window.MsgText(captionId));
        return;
    }
    TfrmLoadInformation own(&window);
    own.ShowInformation(text, window.MsgText(captionId));
}

void ShowInformation(TfrmVeltrix& window, int textId, int captionId)
{
    ShowInformation(window, window.MsgText(textId), captionId);
}

// The texts of a file for another motor end in the promise that its program will be loaded.
bool EndsInProgramPromise(int textId)
{
    return textId == 2074 || textId == 2076;
}

// The text without its last line, for a program that will not be loaded.
std::string WithoutLastLine(const std::string& text)
{
    const std::size_t end = text.rfind('\n');
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

void TSetupFiles::LoadSetupFile(const std::string& fileName)
{
    // A load before has ended as far as this one is concerned.
    StopWriteWatch();
    FWindow.EnsureAllPagesBuilt();
    TLoad load;
    load.Online = FWindow.FOnline;
    // The whole file is read and checked before the window, the sheet or the motor changes.
    try {
        ReadWhole(fileName, load);
        CheckWhole(load);
    } catch (const TSetupReadError& error) {
        ShowReadError(fileName, error);
        FWindow.ComQueue().SetWriteProgressText(FWindow.MsgText(2087));
        return;
    }
    if (!HasAnythingToLoad(fileName, load)) {
        FWindow.ComQueue().SetWriteProgressText(FWindow.MsgText(2087));
        return;
    }
    if (FWindow.FOnline && !AskTransfer())
        GoOffline();
    load.Online = FWindow.FOnline;
    FWindow.FUnsavedInMotor = true;
    FWindow.Peers().ProgramEditor->ResetProgram();
    FWindow.ComQueue().ResetWriteProgress();
    TfrmFSSetup* fsDialog = FPages ? FPages->frmFSSetup : nullptr;
    const bool fsShowing = fsDialog && fsDialog->FShowing;
    const int modelBefore = FWindow.FModelCode;
    try {
        Apply(fileName, load);
    } catch (const TSetupReadError& error) {
        // Only a file for another family can fail here, checked against its own rows.
        if (FWindow.FModelCode != modelBefore && !load.Online)
            FWindow.SelectMotorModel(modelBefore);
        ShowReadError(fileName, error);
    } catch (const std::exception& error) {
        ShowReadError(fileName, TSetupReadError(error.what(), 0, {}));
    } catch (const TCodedError& error) {
        ShowReadError(fileName, TSetupReadError(error.Message, 0, {}));
    }
    // The dialog follows the module's status again, however the load ended.
    if (fsDialog) {
        fsDialog->FShowing = fsShowing;
        fsDialog->FHeldByLoad = false;
    }
    FWindow.ComQueue().SetWriteProgressText(FWindow.MsgText(2087));
}

void TSetupFiles::ShowReadError(const std::string& fileName, const TSetupReadError& error)
{
    std::string text = FWindow.MsgText(2086) + "\n" + fileName;
    if (error.LineNumber > 0)
        text += "\nLine " + std::to_string(error.LineNumber) + ": " + error.Line.substr(0, ShownLineLength);
    text += "\n";
    text += error.what();
    // The number is the system's only where the system refused the file.
    std::string caption = FWindow.MsgText(2063);
    if (error.Code != 0)
        caption += " " + std::to_string(error.Code);
    FWindow.Peers().Boxes->Show(text, caption, TBoxIcon::Error, TBoxButtons::Ok);
}

void TSetupFiles::ReadWhole(const std::string& fileName, TLoad& load)
{
    const std::string bytes = ReadSetupFileBytes(fileName);
    load.Lines = SetupFileLinesOf(bytes);
    CheckSetupFileComplete(bytes, load.Lines);
    load.Sections = ScanSections(load.Lines);
    load.Record[0] = static_cast<std::uint8_t>(load.Sections.ModuleTypeByte);
}

bool TSetupFiles::ProfiBusAddress() const
{
    const int moduleVersion = FWindow.FFirmwareDialog ? FWindow.FFirmwareDialog->FModuleVersion : 0;
    return FWindow.FModuleType == 2 && moduleVersion > 299;
}

TSetupValuesContext TSetupFiles::ValuesContext(const TLoad& load, const TSetupAnswers& answers) const
{
    TSetupValuesContext context;
    context.Family = FWindow.FMotorFamily;
    context.HeaderFound = load.Fit.HeaderFound;
    context.ModelMatches = load.Fit.ModelMatches;
    context.ConvertOldFilter = load.Fit.ConvertOldFilter;
    context.Online = load.Online;
    context.LoadIpAddress = answers.LoadIpAddress;
    context.ProfiBusAddress = ProfiBusAddress();
    context.UseBusAddress = answers.UseBusAddress;
    context.LoadNodeId = answers.LoadNodeId;
    context.ModuleKeys = ModuleKeyGroup(load.Sections);
    context.CyclicReadItems = FWindow.Peers().ModulePages->GetCyclicRegisterList(true);
    context.CyclicWriteItems = FWindow.Peers().ModulePages->GetCyclicRegisterList(false);
    context.ParseAddress = [](const std::string& text, std::uint32_t* out) { return TfrmVeltrix::ParseIPAddress(text, out); };
    return context;
}

void TSetupFiles::CheckWhole(TLoad& load)
{
    TLoad check = load;
    if (check.Online) {
        check.Fit = CheckMotorFit({FWindow.FMotorFamily, FWindow.FModelCode, FWindow.FFirmwareVersion, FWindow.FModuleType},
                                  check.Sections);
    } else {
        // The rows of another family are not built yet: its parameters are checked as they load.
        const std::optional<TModelInfo> model = FindModel(check.Sections.FileModel);
        const int family = model ? model->Family : FindModel(3)->Family;
        check.Fit.HeaderFound = check.Sections.HeaderFound && family == FWindow.FMotorFamily;
    }
    // Every answer yes, so that every line that may load is checked.
    TSetupValuesContext context = ValuesContext(check, {true, true, true});
    if (FPages && FPages->frmFSSetup)
        check.Values.Dmx.Block = FPages->frmFSSetup->FSettings;
    TWindowControls window(FWindow);
    TCheckedControls controls(window);
    ReadSetupValues(check.Lines, context, controls, check.Values);
    load.Fit = check.Fit;
    load.Values.ProgramFound = check.Values.ProgramFound;
    load.Values.Program = std::move(check.Values.Program);
}

bool TSetupFiles::MotorTakesPrograms() const
{
    const int family = FWindow.FMotorFamily;
    if (IsStepperFamily(family))
        return true;
    if (family == 0)
        return IsProgramModuleType(FWindow.FModuleType);
    return IsBigServoFamily(family) && FWindow.Peers().Display->SupportsEZek();
}

bool TSetupFiles::HasAnythingToLoad(const std::string& fileName, const TLoad& load)
{
    if (!load.Online || load.Fit.HeaderFound)
        return true;
    if (load.Values.ProgramFound && MotorTakesPrograms())
        return true;
    for (const TFitBox& box : FitBoxes(load.Fit)) {
        const std::string text = FWindow.MsgText(box.Text);
        const bool programRefused = load.Values.ProgramFound && EndsInProgramPromise(box.Text);
        ShowInformation(FWindow, programRefused ? WithoutLastLine(text) : text, box.Caption);
    }
    const std::string reason = load.Values.ProgramFound
                                   ? "The file is made for another motor type, and its program was not loaded: the motor has no program module."
                                   : "The file is made for another motor type and holds no program: nothing of it was loaded.";
    FWindow.Peers().Boxes->Show(fileName + "\n" + reason, FWindow.MsgText(2064), TBoxIcon::Information,
                                TBoxButtons::Ok);
    return false;
}

void TSetupFiles::Apply(const std::string& fileName, TLoad& load)
{
    const TSetupSections& sections = load.Sections;
    TBoxQuestions questions(FWindow);
    const TSetupAnswers answers =
        AskQuestions(load.Lines, sections, {ProfiBusAddress(), load.Online, FWindow.ComQueue().AbsEncoder()}, questions);

    if (load.Online) {
        load.Fit = CheckMotorFit({FWindow.FMotorFamily, FWindow.FModelCode, FWindow.FFirmwareVersion, FWindow.FModuleType},
                                 sections);
    } else {
        FWindow.SelectMotorModel(sections.FileModel);
        if (sections.FileModuleType > 0)
            load.Record[0] = static_cast<std::uint8_t>(sections.FileModuleType);
        QApplication::processEvents();
        load.Fit = TMotorFit{};
        load.Fit.HeaderFound = sections.HeaderFound;
    }
    for (const TFitBox& box : FitBoxes(load.Fit))
        ShowInformation(FWindow, box.Text, box.Caption);

    TSetupValuesContext context = ValuesContext(load, answers);
    load.Keys = context.ModuleKeys;
    // The check decoded the program already; the pass that applies the file takes its bytes.
    std::vector<std::uint8_t> program = std::move(load.Values.Program);
    load.Values = TSetupValues{};
    load.Values.Program = std::move(program);
    context.ProgramDecoded = true;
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

    if (load.Fit.HeaderFound && load.Online) {
        WriteIntoMotor(load);
    } else if (load.Fit.HeaderFound) {
        if (MotorFoundDuringLoad(fileName))
            return;
        ApplySetup(load);
    } else if (load.Values.ProgramFound) {
        LoadProgram(load);
    }
    FWindow.SetFileName(fileName);
}

// The writes of a load without a motor only come back as echoes while the link serves none.
// A motor the link found during the load was never asked whether to take the file: it gets
// nothing of it, and the user is told.
bool TSetupFiles::MotorFoundDuringLoad(const std::string& fileName)
{
    // Marked first: a motor identified from here on waits for the save question, and takes
    // no write before it.
    FWindow.ComQueue().SetModified(true);
    if (!FWindow.FOnline && !FWindow.ComQueue().TakesWrites())
        return false;
    FWindow.Peers().Boxes->Show(fileName +
                                    "\nA motor was connected while the file was loading: nothing of the file was written to it."
                                    "\nOpen the file again to transfer it to the motor.",
                                FWindow.MsgText(2064), TBoxIcon::Information, TBoxButtons::Ok);
    return true;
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
        // Into the motor only when the load asked it: a motor found during the load was not.
        if (load.Online && FWindow.FOnline) {
            editor.GenerateCode();
            editor.RaiseTransferLoaded();
        }
    } catch (...) {
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2085), FWindow.MsgText(2063), TBoxIcon::Error, TBoxButtons::Ok);
    }
}

} // namespace vx
