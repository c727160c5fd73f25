// The program's texts from the default language library beside it: a first start on a silent
// line, the Vox140's identity line, and the ids that reach the window's controls.
#include "LanguageSessionKit.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "mainwindow/ConnectingSplash.h"
#include "mainwindow/dialogs/AboutBox.h"
#include "mainwindow/dialogs/CompanyBox.h"
#include "mainwindow/dialogs/MotorIPzup.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "mainwindow/dialogs/PasswordSetup.h"
#include "mainwindow/dialogs/ProgramSetup.h"
#include "platform/qt/SettingsStore.h"
#include "update/gui/FirmwareUpdate.h"
#include "update/gui/VeltrixUpdate.h"
#include "plov/gui/PlovWare.h"
#include "platform/WindowMessages.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <filesystem>

using namespace vxtest;

namespace {

class LanguageSessionTest : public TLanguageSession {};

QString MenuTitle(QObject* window, const char* name)
{
    if (auto* menu = window->findChild<QMenu*>(name))
        return menu->title();
    if (auto* action = window->findChild<QAction*>(name))
        return action->text();
    return "<none>";
}

// Texts that the program completes: the default library gives the part before the addition.
TEST_F(LanguageSessionTest, TheDefaultLibraryLeavesNoDoubledMarksInTheTextsThatTheProgramCompletes)
{
    // Has to come before Start: without it Programming stays null and there is no editor to ask
    // below.
    RealForms = true;
    SilentOn(1);
    Start();
    ASSERT_EQ(std::filesystem::path(Window->LanguageFile()).filename(), "QZ_DEFAULT_1_00_000.dll");
    // The Pause button gets its accelerator from the program, before the library's text.
    vx::ProgramModuleReply stopped{};
    Programming->Editor().ShowModuleStatus(stopped);
    // If the library's text brought a mark of its own in addition to the program's, this would
    // read "&&Pause".
    EXPECT_EQ(Programming->Editor().PauseButton()->text(), "&Pause");
    // The host label: the library's text, then ": " and this PC's address.
    Window->ComportClick(0);
    const QString host = Window->Label74->text();
    EXPECT_TRUE(host.startsWith("This PC: ")) << host.toStdString();
    // The whole label is searched, so the address part must be free of "::" as well.
    EXPECT_EQ(host.indexOf("::"), -1) << host.toStdString();
}

TEST_F(LanguageSessionTest, FirstStartOnASilentLineShowsTheDefaultTexts)
{
    SilentOn(1);
    Start();
    // Only the file name is compared, as the folder depends on where the session finds the
    // library.
    EXPECT_EQ(std::filesystem::path(Window->LanguageFile()).filename(), "QZ_DEFAULT_1_00_000.dll");
    // The text comes only after the search on the port has run without an answer, hence the long
    // wait.
    EXPECT_TRUE(WaitUntil([&] { return Window->StatusPanelText() == "R*** No connection on COM1, Baudrate: 19200 ***"; },
                          30000))
        << Window->StatusPanelText();
    EXPECT_NE(Window->CategoryPanel2->title().indexOf("Motor not connected"), -1)
        << Window->CategoryPanel2->title().toStdString();
    EXPECT_EQ(Window->FSplash->GroupBox1->title(), "Connecting");
    EXPECT_EQ(Window->FSplash->Label1->text(), "Searching for Halvex motor on");
    EXPECT_TRUE(Window->FSplash->Memo1->toPlainText().startsWith("If no motor is found"));
    EXPECT_EQ(Window->FSplash->Button1->text(), "Connection troubleshooting");
    EXPECT_EQ(MenuTitle(Window.get(), "File1"), "&File");
    EXPECT_EQ(MenuTitle(Window.get(), "Motor1"), "&Motor");
    EXPECT_EQ(MenuTitle(Window.get(), "Saveinmotor1"), "&Save in motor");
    EXPECT_EQ(Window->tbSaveFlash->text(), "Save in motor");
}

TEST_F(LanguageSessionTest, Vox140IdentityLineReadsFromTheLibrary)
{
    vxsim::TSimLine& line = MotorOn(1);
    // 0x0123 splits into 0x12, which is 18, and the last hex digit 3, shown with two places as 03.
    // The registers are set before Start, so the motor already has this identity when the window
    // finds it.
    line.Motor()->SetRegister(1, 0x0123);  // firmware 18.03
    line.Motor()->SetRegister(153, 3);     // Vox140
    line.Motor()->SetRegister(154, 12345);
    Start();
    // Stops the test here if no motor is found, since the identity line could not appear then.
    ASSERT_TRUE(WaitOnline());
    // "G": shown in green.
    EXPECT_TRUE(WaitUntil([&] { return Window->FStatusText == "GVOX140 (Version 18.03,SN: 12345) Connected"; }, 30000))
        << Window->FStatusText;
}

// Every id registered for the window reaches a live control of the kind its role needs.
TEST_F(LanguageSessionTest, EveryRegisteredIdReachesAControlOfItsKind)
{
    SilentOn(1);
    Start();
    // The dialogs join the window's targets when they are made.
    Window->SetupDialog();
    Window->IpBookDialog();
    Window->CompanyBox();
    Window->AboutBox();
    Window->PasswordSetupDialog();
    Window->PasswordEntryDialog();
    const vx::TLanguageTargets* targets = Window->LanguageTargets();
    ASSERT_NE(targets, nullptr);
    // Read after the dialogs are made: this is a copy, and ids registered later would be missing
    // from it.
    const std::vector<int> ids = targets->Ids();
    // Further ids are allowed. The list also keeps the loop at the end from passing merely because
    // there are no targets to go through.
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1016, 1058, 1062, 1067, 1069, 1070, 1100, 1106, 3500, 3501,
                   3504, 3505, 3506, 3507, 3508, 3700, 1071, 1072, 1075, 1102, 1103, 1104, 1105, 1120, 1126, 1350, 1354, 1372,
                   1375, 30433, 30435, 30440})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    // The save items and Exit: "&" + the text on the menu, the text as it is on the tool button.
    auto targetsOf = [&](int id) {
        // One id can have several targets, so each object is paired with the kind of text it
        // takes.
        std::vector<std::pair<QObject*, vx::TTextTargetKind>> objects;
        for (const auto& target : targets->TargetsOf(id))
            objects.emplace_back(target.Object.data(), target.Kind);
        return objects;
    };
    using K = vx::TTextTargetKind;
    const auto save = targetsOf(1002);
    // Save and Open are searched for their pairs, which leaves room for more targets. Ids 1003,
    // 1004 and 1005 are compared whole and so must have exactly one target each.
    EXPECT_NE(std::find(save.begin(), save.end(), std::pair<QObject*, K>{Window->Save1, K::MenuItem}), save.end());
    EXPECT_NE(std::find(save.begin(), save.end(), std::pair<QObject*, K>{Window->tbSave, K::Caption}), save.end());
    EXPECT_EQ(targetsOf(1003), (std::vector<std::pair<QObject*, K>>{{Window->Saveas1, K::MenuItem}}));
    EXPECT_EQ(targetsOf(1005), (std::vector<std::pair<QObject*, K>>{{Window->Exit1, K::MenuItem}}));
    const auto open = targetsOf(1001);
    EXPECT_NE(std::find(open.begin(), open.end(), std::pair<QObject*, K>{Window->Open1, K::MenuItem}), open.end());
    EXPECT_NE(std::find(open.begin(), open.end(), std::pair<QObject*, K>{Window->tbOpen, K::Caption}), open.end());
    EXPECT_EQ(targetsOf(1004), (std::vector<std::pair<QObject*, K>>{{Window->N1, K::MenuItem}}));
    EXPECT_EQ(Window->Saveas1->text(), "&Save as...");
    EXPECT_EQ(Window->tbSave->text(), "Save");
    // The File menu in its order, with the default library's texts.
    std::vector<std::string> fileItems;
    // actions() returns the items in menu order, hidden ones included; separators are left out
    // because they carry no text of the library.
    for (const QAction* item : Window->findChild<QMenu*>("File1")->actions())
        if (!item->isSeparator())
            fileItems.push_back(item->text().toStdString());
    EXPECT_EQ(fileItems, (std::vector<std::string>{"&New", "&Open", "&Reopen", "&Save", "&Save as...", "&Exit"}));
    EXPECT_EQ(Window->tbOpen->text(), "Open");
    for (int id : ids) {
        for (const auto& target : targets->TargetsOf(id)) {
            // A target that needs no object may have a null one, so it has to be passed over
            // before the null check.
            if (!target.NeedsObject)
                continue;
            ASSERT_FALSE(target.Object.isNull()) << id;
            QObject* object = target.Object.data();
            switch (target.Kind) {
            case vx::TTextTargetKind::MenuItem:
                // qobject_cast gives null for an object of another class, so either match makes
                // the condition true.
                EXPECT_TRUE(qobject_cast<QMenu*>(object) || qobject_cast<QAction*>(object)) << id;
                // Menu texts are confined to ids 1000 to 1070: a menu item registered under 1071,
                // for example, would fail here.
                EXPECT_TRUE(id >= 1000 && id <= 1070) << id;
                break;
            case vx::TTextTargetKind::Caption:
                // QAbstractButton covers push buttons and check boxes alike.
                EXPECT_TRUE(qobject_cast<QAction*>(object) || qobject_cast<QAbstractButton*>(object) ||
                            qobject_cast<QLabel*>(object) || qobject_cast<QGroupBox*>(object))
                    << id;
                break;
            case vx::TTextTargetKind::WindowTitle:
                EXPECT_TRUE(qobject_cast<QDialog*>(object)) << id;
                break;
            case vx::TTextTargetKind::TabCaption:
                EXPECT_TRUE(qobject_cast<QTabWidget*>(object)) << id;
                break;
            // Other kinds have no rule here beyond the object that was checked above.
            default:
                break;
            }
        }
    }
}

TEST_F(LanguageSessionTest, DialogsOfTheMenusShowTheLibrarysTexts)
{
    SilentOn(1);
    Start();
    EXPECT_EQ(MenuTitle(Window.get(), "Companydetails1"), "C&ompany details");
    EXPECT_EQ(MenuTitle(Window.get(), "About1"), "&About");
    // Asking for a dialog makes it without running it, so its texts can be read and Modal.Shown
    // gains no entry.
    EXPECT_EQ(Window->CompanyBox().windowTitle(), "Company Info");
    EXPECT_EQ(Window->AboutBox().Label1->text(), "Version");
    // The default library is the only one in this session, so the box has a single language. The
    // version shown matches the 1_00_000 in the library's file name.
    EXPECT_EQ(Window->SetupDialog().cbLanguage->count(), 1);
    EXPECT_EQ(Window->SetupDialog().cbLanguage->itemText(0), "English");
    EXPECT_EQ(Window->SetupDialog().Label3->text(), "1.00.000");

    // No answers are set yet, so the hook returns 0 for each of these dialogs and the calls come
    // back at once.
    Window->About1->trigger();
    Window->Companydetails1->trigger();
    Window->Button9->click();
    // The list is compared whole: these three openings in this order, and no dialog during the
    // start.
    EXPECT_EQ(Modal.Shown, (std::vector<std::string>{"AboutBox", "CompanyBox", Window->IpBookDialog().objectName().toStdString()}));

    // The setup dialog's TCP option reaches the link and "ComOptions".
    Modal.Answers["frmSetup"] = [](QDialog& dialog) {
        auto& setup = static_cast<vx::TfrmSetup&>(dialog);
        setup.cbUseWlan->setChecked(true);
        // Accepted is returned without pressing a button, so the test covers what the window does
        // with an accepted dialog.
        return static_cast<int>(QDialog::Accepted);
    };
    Window->Veltrixsetup1->trigger();
    EXPECT_TRUE(Window->Link()->FUseTcp);
    // Starts at a value other than the expected 2, so an entry that was never written cannot pass.
    int options = -1;
    Window->Registry()->ReadInt("ComOptions", options);
    EXPECT_EQ(options, 2);
}

// A dialog first opened long after the start shows the chosen library's texts, and a later
// pass over the window's targets reaches it too.
TEST_F(LanguageSessionTest, ADialogMadeAfterTheStartTakesTheChosenLibrarysTexts)
{
    // The folder must exist before the library is written into it.
    std::filesystem::create_directories(Data / "Veltrix");
    // Text 100 is the same name that the setting and the language box use, and 110 the version.
    // The remaining ids each feed one of the places checked below.
    const std::map<unsigned, std::string> texts = {
        {100, "Testish"},           {110, "1.00.000"},         {1071, "Zeitstempel"},   {1075, "Sprachhinweis"},
        {1120, "IP-Adressbuch"},    {1126, "Gut"},             {1350, "Firma"},         {1372, "Fassung"},
        {1400, "Firmware laden"},   {1413, "Erster Text"},     {2500, "Aktualisierung"}, {30440, "Passwort setzen"},
        {30433, "Hilfe eins"},      {30435, "Passwort bitte"},
    };
    std::string error;
    ASSERT_TRUE(BuildStringLibrary(Data / "Veltrix/QZ_TESTISH_1_00_000.dll", texts, error)) << error;
    // The library and the setting that names it must both be in place before Start, which chooses
    // the language.
    auto store = Settings();
    store->WriteText("Language", "Testish");
    store->Flush();
    SilentOn(1);
    Start();
    // With another library loaded the checks below would all fail for this one reason, so the test
    // ends here.
    ASSERT_EQ(std::filesystem::path(Window->LanguageFile()).filename(), "QZ_TESTISH_1_00_000.dll");
    // This first call makes the dialog, after the start has already gone over the window's texts.
    EXPECT_EQ(Window->SetupDialog().cbLogErrTimeStamp->text(), "Zeitstempel");
    EXPECT_EQ(Window->SetupDialog().FLanguageNote, "Sprachhinweis");
    // findText gives -1 for a missing entry; the position itself does not matter.
    EXPECT_GE(Window->SetupDialog().cbLanguage->findText("Testish"), 0);
    EXPECT_EQ(Window->IpBookDialog().windowTitle(), "IP-Adressbuch");
    EXPECT_EQ(Window->IpBookDialog().Button1->text(), "Gut");
    EXPECT_EQ(Window->CompanyBox().windowTitle(), "Firma");
    EXPECT_EQ(Window->AboutBox().Label1->text(), "Fassung");
    EXPECT_EQ(Window->FirmwareDialog().windowTitle(), "Firmware laden");
    // This text is kept in a member of the dialog and not in a widget, so it shows that such
    // strings are translated too.
    EXPECT_EQ(Window->FirmwareDialog().FTexts[0], "Erster Text");
    EXPECT_EQ(Window->VeltrixUpdateDialog().windowTitle(), "Aktualisierung");
    EXPECT_EQ(Window->PasswordSetupDialog().windowTitle(), "Passwort setzen");
    EXPECT_EQ(Window->PasswordSetupDialog().FHelpTexts[0], "Hilfe eins");
    EXPECT_EQ(Window->PasswordEntryDialog().FTexts[0], "Passwort bitte");
    // What the library lacks keeps the built-in English.
    EXPECT_EQ(Window->CompanyBox().OKBtn->text(), "OK");

    // Made once: a second look finds the same dialog, its targets registered once.
    EXPECT_EQ(&Window->AboutBox(), Window->FAboutBox);
    ASSERT_NE(Window->LanguageTargets(), nullptr);
    // Both dialogs have been asked for more than once by now, so registering at every call would
    // give 2 here.
    EXPECT_EQ(Window->LanguageTargets()->TargetsOf(1350).size(), 1u);
    EXPECT_EQ(Window->LanguageTargets()->TargetsOf(1372).size(), 1u);
    // The title is spoiled first, so finding "Firma" again shows that Apply reached the dialog and
    // that it is not left over from its making.
    Window->CompanyBox().setWindowTitle("changed");
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((Data / "Veltrix/QZ_TESTISH_1_00_000.dll").string()));
    Window->LanguageTargets()->Apply(library);
    EXPECT_EQ(Window->CompanyBox().windowTitle(), "Firma");
}

} // namespace

namespace {

TEST_F(LanguageSessionTest, OpeningAMenuHidesTheSplashAndF8Stops)
{
    SilentOn(1);
    Start();
    // Cleared by hand, so the check cannot pass on a state left by the start.
    Window->FSplash->FSuppressed = false;
    // Emitting the signal runs the window's handler without popping up a menu that would wait for
    // the user.
    emit Window->Motor1->aboutToShow();
    EXPECT_TRUE(Window->FSplash->FSuppressed);

    TRecordingQueue recording;
    vx::IComQueue& former = Window->ComQueue();
    Window->SetComQueue(&recording);
    // Enabled by hand, as the test has no connected motor to rely on for it.
    Window->tbStop->setEnabled(true);
    Window->FormKeyUp(Qt::Key_F8);
    // The window outlives this local recorder, so its own queue must be back before the test body
    // ends.
    Window->SetComQueue(&former);
    // The module program's stop, then passive mode.
    EXPECT_EQ(recording.Calls, (std::vector<TQueueCall>{{"zekcommand", 2}, {"write", 2, 0, 2, 0, 255}}));
}

} // namespace
