/*
 * Turns the main window's state into a setup file and runs the save commands. Describe collects
 * the controls' lines, the program source and the module sections into one description, which
 * SaveSetupFile turns into text and writes in one step. The commands differ only in how they
 * settle the file name and whether they ask first. Attach ties the window's hooks, messages and
 * menu items to one object, which must stay alive as long as the window can call them. Widgets
 * that do not exist are read as empty text, false or -1.
 */
#include "setupfile/SetupFiles.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/dialogs/DeviceNetParameters.h"
#include "modules/FSSetup.h"
#include "modules/ModulePages.h"
#include "modules/RadioGroup.h"
#include "platform/Errors.h"
#include "platform/FileSave.h"
#include "platform/WindowMessages.h"
#include "platform/Windows1252.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <exception>

namespace vx {

namespace {

// The window's file name while the setup has none; both save commands then go to Save as.
constexpr const char* NoName = "Noname";

// Qt hands out UTF-8, while the file holds Windows-1252, so window texts are converted here before
// they enter a section.
std::string FileText(const QString& text)
{
    return EncodeWindows1252Lossy(text.toStdString());
}

std::string TextOf(const QLineEdit* field)
{
    return field ? FileText(field->text()) : std::string();
}

bool Checked(const QCheckBox* box)
{
    return box && box->isChecked();
}

// A missing list gives the same -1 that Qt reports for a list with nothing selected.
int IndexOf(const QComboBox* list)
{
    return list ? list->currentIndex() : -1;
}

} // namespace

// A null chooser is replaced by the Qt dialog, so the commands can use both choosers without a
// test.
TSetupFiles::TSetupFiles(TfrmVeltrix& window, TModulePages* pages, std::unique_ptr<ISaveFileChooser> chooser,
                         std::unique_ptr<IOpenFileChooser> openChooser)
    : FWindow(window), FPages(pages), FChooser(std::move(chooser)), FOpenChooser(std::move(openChooser))
{
    if (!FChooser)
        FChooser = std::make_unique<TQtSaveFileChooser>(&window);
    if (!FOpenChooser)
        FOpenChooser = std::make_unique<TQtOpenFileChooser>(&window);
}

std::unique_ptr<TSetupFiles> TSetupFiles::Attach(TfrmVeltrix& window, TModulePages* pages,
                                                 std::unique_ptr<ISaveFileChooser> chooser,
                                                 std::unique_ptr<IOpenFileChooser> openChooser)
{
    // The hooks capture the bare pointer. It stays valid when the unique_ptr is handed to the
    // caller, because the object itself does not move, but the caller has to keep the result.
    auto files = std::make_unique<TSetupFiles>(window, pages, std::move(chooser), std::move(openChooser));
    TSetupFiles* self = files.get();
    window.FSaveSetupAs = [self] { return self->btnSaveAsClick(); };
    window.FSaveSetupWithQuestion = [self] { return self->tbSaveClick(); };
    window.FLoadSetupFile = [self](const std::string& fileName) { self->LoadSetupFile(fileName); };
    // The former handler is captured before the new one replaces it, so messages other than
    // WM_VX_OPENFILE still reach it.
    window.SetOtherMessageHandler([self, former = window.OtherMessageHandler()](TMessage& message) {
        if (message.Code == WM_VX_OPENFILE)
            self->WMOpenFileAtom(message);
        else if (former)
            former(message);
    });
    // As the context of the connections, FContext ends them when this object goes, so no menu item
    // calls into a destroyed one.
    QObject* context = &self->FContext;
    QObject::connect(window.Save1, &QAction::triggered, context, [self] { self->Save2Click(); });
    QObject::connect(window.Saveas1, &QAction::triggered, context, [self] { self->Saveas1Click(); });
    QObject::connect(window.tbSave, &QAction::triggered, context, [self] { self->tbSaveClick(); });
    QObject::connect(window.New1, &QAction::triggered, context, [self] { self->New1Click(); });
    QObject::connect(window.Open1, &QAction::triggered, context, [self] { self->Open1Click(); });
    QObject::connect(window.tbOpen, &QAction::triggered, context, [self] { self->tbOpenClick(); });
    // The menu's signal passes the chosen item, which btnOpenClick needs as its sender to find the
    // entry.
    for (QMenu* recent : {window.N1, window.pupOpenMenu})
        QObject::connect(recent, &QMenu::triggered, context, [self](QAction* item) { self->btnOpenClick(item); });
    return files;
}

std::array<std::int32_t, 4> TSetupFiles::FilterRegisters() const
{
    std::array<std::int32_t, 4> values{};
    // Reads registers 102 to 105 in this order; the width that GetRegisterValue reports is not
    // used.
    for (int i = 0; i < 4; ++i) {
        int width = 0;
        values[static_cast<std::size_t>(i)] = FWindow.GetRegisterValue(102 + i, width);
    }
    return values;
}

bool TSetupFiles::IsFilterType2() const
{
    // The qualifier is needed: without it the name would find this member, which takes no
    // arguments, and not the free function.
    return vx::IsFilterType2(FWindow.FMotorFamily, FilterRegisters());
}

TEthernetSection TSetupFiles::EthernetSection() const
{
    TEthernetSection e;
    // The cyclic lists belong to the window and not to the module pages, so they are read before
    // the test for FPages.
    for (std::size_t i = 0; i < 8; ++i) {
        e.CyclicInputs[i] = IndexOf(FWindow.CyclicInput[i]);
        e.CyclicOutputs[i] = IndexOf(FWindow.CyclicOutput[i]);
    }
    if (!FPages)
        return e;
    const TModulePages& p = *FPages;
    e.IPAddr = TextOf(p.EIPAddr);
    e.SubNetMask = TextOf(p.EIPSubMask);
    e.DefGate = TextOf(p.EIPDefGate);
    e.UseDhcp = Checked(p.cbDHCP);
    e.ErrorHandling = p.grEthernetErrorHandling ? p.grEthernetErrorHandling->ItemIndex() : -1;
    e.StationAlias = TextOf(p.edEthStatAlias);
    e.PollDivision = TextOf(p.edEthPollDiv);
    e.PowerUpBlankName = Checked(p.cbEthPwrBlnk);
    e.MirrorRegisters = Checked(p.cbEthMirrorReg);
    e.EtherCatDsp402 = Checked(p.cbEthDSP402);
    e.Use8RwIo = Checked(p.cbEnableExtendedIO);
    e.UseEZekIo = Checked(p.cbEnableeZekIO);
    e.ModbusTcpTimeout = TextOf(p.edMbTcpTimeOut);
    return e;
}

std::optional<TDmxSection> TSetupFiles::DmxSection() const
{
    // No value means there is no DMX dialog to read, which differs from a section whose lists have
    // nothing selected.
    if (!FPages || !FPages->frmFSSetup)
        return std::nullopt;
    const TfrmFSSetup& dialog = *FPages->frmFSSetup;
    TFSState state;
    state.Online = FWindow.FOnline;
    state.ModuleType = FWindow.FModuleType;
    // The span only views the pages' status buffer. It is used within this call, and
    // FFSStatusLength must not exceed the buffer.
    state.Status = std::span<const std::uint8_t>(FPages->FFSStatus.data(), FPages->FFSStatusLength);
    state.DialogSettings = dialog.FSettings;
    state.DialogBaudrate = IndexOf(dialog.cbBaudrate);
    state.DialogAddress = IndexOf(dialog.cbAddress);
    state.DialogGroupId = IndexOf(dialog.cbGroupID);
    return ChooseDmxSection(state);
}

TDeviceNetSection TSetupFiles::DeviceNetSection() const
{
    TDeviceNetSection section;
    if (FPages && FPages->FDeviceNetDialog) {
        section.NodeId = IndexOf(FPages->FDeviceNetDialog->cbNode);
        section.BaudRate = IndexOf(FPages->FDeviceNetDialog->cbBaudrate);
    }
    return section;
}

TSetupDescription TSetupFiles::Describe()
{
    // Comes first, because the loop over the controls below can only save rows that have been
    // built.
    FWindow.EnsureAllPagesBuilt();
    // Has to stand before the head is filled, which takes over the encoder type.
    if (FWindow.ComQueue().AbsEncoder() && FWindow.FEncoderType == 0)
        FWindow.FEncoderType = 1;
    TSetupDescription setup;
    TSetupHead& head = setup.Head;
    head.ModelCode = FWindow.FModelCode;
    head.EncoderType = static_cast<unsigned>(FWindow.FEncoderType);
    head.VersionLabel = FWindow.Label1 ? FileText(FWindow.Label1->text()) : std::string();
    head.MotorFirmwareText = EncodeWindows1252Lossy(FWindow.FMotorFirmwareText);
    head.ModuleFirmwareText = EncodeWindows1252Lossy(FWindow.FModuleFirmwareText);
    head.Family = FWindow.FMotorFamily;
    head.FilterRegisters = FilterRegisters();
    // Control may return null for an index; such a row gives no line.
    for (int i = 0; i < FWindow.ControlCount(); ++i)
        if (const CParamControl* control = FWindow.Control(i))
            setup.ParameterLines.push_back(control->GetSaveLine());
    FWindow.Peers().ProgramEditor->SaveSourceToStream(setup.ProgramSource);
    setup.ModuleType = FWindow.FModuleType;
    setup.Dmx = DmxSection();
    setup.Ethernet = EthernetSection();
    setup.DeviceNet = DeviceNetSection();
    return setup;
}

void TSetupFiles::GetSetupLines(std::vector<std::string>& lines)
{
    // Goes through Describe, so even this call can build pages and change the encoder type. Lines
    // already in the vector are kept.
    const std::vector<std::string> own = SetupLines(Describe());
    lines.insert(lines.end(), own.begin(), own.end());
}

bool TSetupFiles::SaveSetupFile(const std::string& fileName)
{
    std::string failure;
    // A returned text and both kinds of exception end in the one string failure, whose emptiness
    // means success. A coded error without a message therefore gets a text of its own, such as
    // "error 5" for code 5.
    try {
        failure = SaveFileAtomically(fileName, SetupFileText(SetupFileLines(Describe())));
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (const TCodedError& error) {
        failure = error.Message.empty() ? "error " + std::to_string(error.Code) : error.Message;
    }
    if (!failure.empty()) {
        // The file as it was is still there: the box names it and says why.
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2019) + fileName + ">\n" + failure, FWindow.MsgText(2020),
                                    TBoxIcon::Error, TBoxButtons::Ok);
        return false;
    }
    // The marks are cleared only after the file is written, so a failed save leaves the setup
    // marked as unsaved.
    FWindow.Peers().ProgramEditor->ClearModified();
    FWindow.SetFileName(fileName);
    // Posted and not sent, so the window handles it later, while the flag below is cleared at
    // once.
    PostMessage(FWindow.Window(), WM_VX_MODIFIED, 0, 0);
    FWindow.FSetupUnsaved = false;
    return true;
}

bool TSetupFiles::btnSaveClick()
{
    const std::string name = FWindow.FileName();
    if (name == NoName)
        return btnSaveAsClick();
    return SaveSetupFile(name);
}

// Unlike btnSaveClick this asks before it writes over a named file. An empty name or an answer
// other than Yes writes nothing and returns false.
bool TSetupFiles::tbSaveClick()
{
    const std::string name = FWindow.FileName();
    if (name == NoName)
        return btnSaveAsClick();
    if (name.empty())
        return false;
    const int answer =
        FWindow.Peers().Boxes->Show(FWindow.MsgText(2029), FWindow.MsgText(2030), TBoxIcon::Warning, TBoxButtons::YesNo);
    return answer == brYes && SaveSetupFile(name);
}

bool TSetupFiles::btnSaveAsClick()
{
    // An empty name means that no file was chosen; nothing is written and the window keeps its
    // present name.
    const std::string name = FChooser->ChooseSaveFile();
    return !name.empty() && SaveSetupFile(name);
}

} // namespace vx
