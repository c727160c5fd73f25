// The dialogs the main window opens: the program setup, the IP address book, the About and
// company boxes, each made at its first use; and the ids of their texts.
#include "mainwindow/MainWindow.h"

#include "link/ComThread.h"
#include "mainwindow/LanguageCheck.h"
#include "mainwindow/SelectionDialogPeer.h"
#include "mainwindow/dialogs/AboutBox.h"
#include "mainwindow/dialogs/CompanyBox.h"
#include "mainwindow/dialogs/MotorIPzup.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "mainwindow/dialogs/ProgramSetup.h"
#include "ui/LanguageScan.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"
#include "web/UpdateSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <initializer_list>
#include <utility>

namespace vx {

namespace {

// A dialog's title and the captions of its controls, by id.
void RegisterForm(TLanguageTargets& targets, int titleId, QWidget* form,
                  std::initializer_list<std::pair<int, QObject*>> captions)
{
    targets.WindowTitle(titleId, form);
    for (const auto& [id, control] : captions)
        targets.Caption(id, control);
}

} // namespace

// Looks the menus up by object name, so they must exist already; a menu that is not found simply
// gets no entries. The dialogs behind the entries are not built here but on the first click.
void TfrmVeltrix::BuildDialogs()
{
    // FSelectionPeer owns the object, while FPeers only borrows the pointer.
    FSelectionPeer = std::make_unique<TSelectionDialogPeer>(this);
    FPeers.SelectionDialog = FSelectionPeer.get();
    if (auto* setup = findChild<QMenu*>("Setup1")) {
        Veltrixsetup1 = setup->addAction("Veltrix setup");
        Veltrixsetup1->setObjectName("Veltrixsetup1");
        connect(Veltrixsetup1, &QAction::triggered, this, [this] { Veltrixsetup1Click(); });
    }
    if (auto* help = findChild<QMenu*>("Help1")) {
        Companydetails1 = help->addAction("C&ompany details");
        Companydetails1->setObjectName("Companydetails1");
        About1 = help->addAction("&About");
        About1->setObjectName("About1");
        connect(Companydetails1, &QAction::triggered, this, [this] { Companydetails1Click(); });
        connect(About1, &QAction::triggered, this, [this] { About1Click(); });
    }
    BuildProgramUpdate();
}

// Creates the dialog at the first call with the main window as parent, and returns the same one
// afterwards.
TfrmSetup& TfrmVeltrix::SetupDialog()
{
    if (!FSetupDialog) {
        FSetupDialog = new TfrmSetup(this);
        // The settings are read when the check asks for them, not now, so later changes in the
        // registry count. Without a registry the defaults are used.
        FLanguageCheck = std::make_unique<TLanguageCheck>(*FSetupDialog, [this] {
            return FRegistry ? ReadUpdateSettings(*FRegistry) : SUpdateSettings{};
        });
        if (FLanguageScan)
            FSetupDialog->SetLanguages(*FLanguageScan);
        // Has to follow the assignment of FSetupDialog, which RegisterSetupTexts reads.
        TakeLanguageTexts(&TfrmVeltrix::RegisterSetupTexts);
    }
    return *FSetupDialog;
}

TMotorIPzup& TfrmVeltrix::IpBookDialog()
{
    return MadeOnce(FIpBookDialog, &TfrmVeltrix::RegisterIpBookTexts);
}

TAboutBox& TfrmVeltrix::AboutBox()
{
    return MadeOnce(FAboutBox, &TfrmVeltrix::RegisterAboutTexts);
}

TCompanyBox& TfrmVeltrix::CompanyBox()
{
    return MadeOnce(FCompanyBox, &TfrmVeltrix::RegisterCompanyTexts);
}

// Gives a dialog made after the language was loaded its texts. The register function runs twice:
// into a temporary set, which is applied at once and touches this dialog only, and into the shared
// set, so that the dialog is also included when that set is applied later.
void TfrmVeltrix::TakeLanguageTexts(void (TfrmVeltrix::*registerTexts)(TLanguageTargets&))
{
    // Before the language is loaded, the load registers what is there.
    if (!FLanguageTargets)
        return;
    // Without a loaded library the dialog keeps its built-in texts and is only registered.
    if (FLanguageLib) {
        TLanguageTargets own;
        (this->*registerTexts)(own);
        own.Apply(*FLanguageLib);
    }
    (this->*registerTexts)(*FLanguageTargets);
}

// A further dialog made on demand needs a line here as well as a registration when it is made;
// otherwise its texts are absent from a set filled after its creation.
void TfrmVeltrix::RegisterDialogTexts(TLanguageTargets& targets)
{
    // Only the dialogs made so far; the others take their texts when they are made.
    if (FSetupDialog)
        RegisterSetupTexts(targets);
    if (FIpBookDialog)
        RegisterIpBookTexts(targets);
    if (FCompanyBox)
        RegisterCompanyTexts(targets);
    if (FPasswordSetup)
        RegisterPasswordSetupTexts(targets);
    if (FPasswordEntry)
        RegisterPasswordEntryTexts(targets);
    if (FFirmwareDialog)
        RegisterFirmwareTexts(targets);
    if (FAboutBox)
        RegisterAboutTexts(targets);
    RegisterProgramUpdateTexts(targets);
}

// Captions belong to controls, while Member takes the address of a string inside the dialog, so
// the dialog must outlive the targets.
void TfrmVeltrix::RegisterSetupTexts(TLanguageTargets& targets)
{
    TfrmSetup* setup = FSetupDialog;
    targets.Caption(1071, setup->cbLogErrTimeStamp);
    targets.Caption(1072, setup->cbUseWlan);
    targets.Caption(1073, setup->LabeledEdit1Label);
    targets.Caption(1074, setup->Label1);
    targets.Member(1075, &setup->FLanguageNote);
    targets.Member(1076, &setup->FUpdateTexts[5]);
    targets.Member(1077, &setup->FUpdateTexts[6]);
}

void TfrmVeltrix::RegisterIpBookTexts(TLanguageTargets& targets)
{
    TMotorIPzup* book = FIpBookDialog;
    RegisterForm(targets, 1120, book,
                 {{1121, book->GroupBox2}, {1122, book->Label1}, {1123, book->Label2}, {1124, book->Button2},
                  {1125, book->Button3}, {1126, book->Button1}});
}

// Id 1374 is also used by RegisterAboutTexts, so a change of that text shows in both boxes.
void TfrmVeltrix::RegisterCompanyTexts(TLanguageTargets& targets)
{
    TCompanyBox* company = FCompanyBox;
    RegisterForm(targets, 1350, company,
                 {{1351, company->lblInfo}, {1352, company->lblEmail}, {1353, company->Label1},
                  {1354, company->lblHomePage}, {1356, company->OKBtn}, {1374, company->Label2}});
}

// The index is the id less 30433. Index 2 is left out: its id, 30435, belongs to the password
// entry dialog and is registered in RegisterPasswordEntryTexts.
void TfrmVeltrix::RegisterPasswordSetupTexts(TLanguageTargets& targets)
{
    TForm4* passwordSetup = FPasswordSetup;
    targets.WindowTitle(30440, passwordSetup);
    for (const auto& [id, index] : {std::pair{30433, 0}, {30434, 1}, {30436, 3}, {30437, 4}, {30438, 5}, {30439, 6}})
        targets.Member(id, &passwordSetup->FHelpTexts[static_cast<std::size_t>(index)]);
}

void TfrmVeltrix::RegisterPasswordEntryTexts(TLanguageTargets& targets)
{
    targets.Member(30435, &FPasswordEntry->FTexts[0]);
}

void TfrmVeltrix::RegisterFirmwareTexts(TLanguageTargets& targets)
{
    TfrmUpdate* firmware = FFirmwareDialog;
    RegisterForm(targets, 1400, firmware,
                 {{1401, firmware->Label1}, {1405, firmware->Label3}, {1406, firmware->Label2}, {1407, firmware->Label4},
                  {1408, firmware->btnViewRelNotes}, {1409, firmware->btnAbort}, {1410, firmware->btnStart},
                  {1411, firmware->btnExit}, {1412, firmware->cbShowAll}});
    // The column headings take ids 1402 to 1404, the gap left in the list above. A heading is not
    // a control of its own, hence the setter. It captures pointer and column by value because it
    // may run after this loop has ended.
    for (int column = 0; column < 3; ++column)
        targets.Custom(1402 + column, firmware->lvFiles, [firmware, column](const QString& text) {
            firmware->lvFiles->headerItem()->setText(column, text);
        });
    // Ids 1413 to 1456 fill 44 texts in order, so FTexts must have at least that many entries.
    for (int i = 0; i <= 43; ++i)
        targets.Member(1413 + i, &firmware->FTexts[static_cast<std::size_t>(i)]);
}

void TfrmVeltrix::RegisterAboutTexts(TLanguageTargets& targets)
{
    TAboutBox* about = FAboutBox;
    targets.Caption(1372, about->Label1);
    targets.Caption(1374, about->Copyright);
    targets.Caption(1375, about->Label2);
}

// Fills the dialog from the running state, and takes anything over only if it is accepted; after a
// cancel the thread, the port text and the stored options are as before.
void TfrmVeltrix::Veltrixsetup1Click()
{
    if (!FComThread)
        return;
    TfrmSetup& dialog = SetupDialog();
    dialog.FSettings = FRegistry.get();
    dialog.cbUseWlan->setChecked(FComThread->FUseTcp);
    if (RunModal(dialog) != QDialog::Accepted)
        return;
    const bool tcp = dialog.cbUseWlan->isChecked();
    FComThread->FUseTcp = tcp;
    // The text is kept here too, because ApplyIpEntry passes it along with each new host.
    FTcpPortText = std::to_string(dialog.TcpPort());
    FComThread->SetTcpPort(FTcpPortText);
    // The choice is stored as 2 for TCP and 0 otherwise.
    FComOptions = tcp ? 2 : 0;
    FRegistry->WriteInt("ComOptions", FComOptions);
}

// The list is read again however the book was closed. If no entry is left, the combo's text is
// emptied too.
void TfrmVeltrix::Button9Click()
{
    RunModal(IpBookDialog());
    LoadIpList();
    if (ComboBoxEx1->count() == 0)
        ComboBoxEx1->setEditText("");
}

void TfrmVeltrix::Companydetails1Click()
{
    TCompanyBox& box = CompanyBox();
    // Set before every run, as the box itself is kept between openings.
    box.FNotifyWindow = Window();
    RunModal(box);
}

void TfrmVeltrix::About1Click()
{
    RunModal(AboutBox());
}

} // namespace vx
