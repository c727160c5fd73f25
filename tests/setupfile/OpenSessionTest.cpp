// Opening setup files in the program's window on a silent COM1: the Open items and the recent
// files, the save question of Open and New, the file named on the command line, Ctrl+R and
// "Go online again".
#include "ScriptedChoosers.h"
#include "SessionKit.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "modules/ModulePages.h"
#include "params/ParamControl.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlPage.h"
#include "platform/WindowMessages.h"
#include "plov/PlovEvent.h"
#include "setupfile/SetupFiles.h"
#include "ui/MsgDial.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TPaths = std::vector<std::string>;

// A setup file of the small servo model 3 with the velocity given.
void WriteOpenSetup(const fs::path& path, int maxVelocity)
{
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line :
         {std::string("[Vox Setup file]"), std::string("[Halvex]"), std::string("[Motor type 3]"),
          std::string("[Encoder type: 0]"), std::string("[Veltrix Version: 1.60.042]"),
          std::string("[Motor FirmwareVersion: V]"), std::string("[Module FirmwareVersion: V]"),
          std::string("[Filter Type 1]"), "Max velocity              = " + std::to_string(maxVelocity),
          std::string("[ModuleType 0]")})
        out << line << "\r\n";
}

std::string ReadOpenSaved(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TPaths MenuTexts(const QMenu* menu)
{
    TPaths texts;
    for (const QAction* item : menu->actions())
        texts.push_back(item->text().toStdString());
    return texts;
}

class OpenSession : public TSessionFixture {
protected:
    ~OpenSession() override { Close(); }

    void Attach()
    {
        Files.reset();
        Pages.reset();
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        peers.ProgramEditor = &Editor;
        peers.SelectionDialog = &Selection;
        Pages = vx::TModulePages::Attach(*Window, peers);
        auto save = std::make_unique<TScriptedSaveChooser>();
        SaveChooser = save.get();
        auto open = std::make_unique<TScriptedOpenChooser>();
        OpenChooser = open.get();
        Files = vx::TSetupFiles::Attach(*Window, Pages.get(), std::move(save), std::move(open));
    }

    void StartOffline()
    {
        SilentOn(1);
        Attach();
        Window->StartUp("");
        Drain();
    }

    // Files of the small servo with velocities 1001, 1002 ... in the test's folder.
    TPaths MakeFiles(const std::vector<std::string>& names)
    {
        TPaths paths;
        for (const std::string& name : names) {
            const fs::path path = Dir / (name + ".vox");
            WriteOpenSetup(path, 1000 + static_cast<int>(paths.size()) + 1);
            paths.push_back(path.string());
        }
        return paths;
    }

    // The file chosen in the open dialog that the item shows.
    void OpenThrough(QAction* item, const std::string& file)
    {
        OpenChooser->Name = file;
        item->trigger();
        Drain();
    }

    // The message dialog answered Yes or No; the captions it showed are kept.
    void AnswerMsgDial(bool yes)
    {
        Modal.Answers["Form2"] = [this, yes](QDialog& dialog) {
            auto& form = static_cast<vx::TForm2&>(dialog);
            MsgDialCaptions.push_back(form.windowTitle().toStdString());
            (yes ? form.Button1 : form.Button3)->click();
            return form.FResult;
        };
    }

    // The setup changed as the user changes it: a value typed into "Max velocity".
    std::int32_t ChangeVelocity(const std::string& typed)
    {
        auto* velocity = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByCaption("Max velocity"));
        EXPECT_NE(velocity, nullptr);
        if (!velocity)
            return -1;
        velocity->Entry()->setText(QString::fromStdString(typed));
        velocity->EntryConfirmed();
        Drain();
        EXPECT_TRUE(Window->FSetupUnsaved);
        return MaxVelocity();
    }

    void CtrlR()
    {
        Window->FormKeyDown(Qt::Key_Control);
        Window->FormKeyUp(Qt::Key_R);
        Window->FormKeyUp(Qt::Key_Control);
        Drain();
    }

    std::string Caption() const { return Window->windowTitle().toStdString(); }

    std::int32_t MaxVelocity() const
    {
        const vx::CParamControl* velocity = Window->FindControlByCaption("Max velocity");
        return velocity ? velocity->GetValue() : -1;
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TScopedEnv ProgramDir{"VELTRIX_PROGRAM_DIR", fs::path(VX_DEFAULT_LANGUAGE_DLL).parent_path().string()};
    TScopedEnv NoDefaults{"VELTRIX_NO_DEFAULT_COMS", "1"};
    TTempDir Dir;
    TRecordingEditor Editor;
    TScriptedSelection Selection;
    std::unique_ptr<vx::TModulePages> Pages;
    TScriptedSaveChooser* SaveChooser = nullptr;
    TScriptedOpenChooser* OpenChooser = nullptr;
    std::unique_ptr<vx::TSetupFiles> Files;
    std::vector<std::string> MsgDialCaptions;
};

TEST_F(OpenSession, TheRecentFilesFollowTheOpenCommands)
{
    StartOffline();
    const TPaths f = MakeFiles({"a", "b", "c", "d", "e", "f", "g", "h"});
    const std::string& a = f[0];
    const std::string& b = f[1];

    OpenThrough(Window->Open1, a);
    EXPECT_EQ(Caption(), "Veltrix - " + a);
    EXPECT_EQ(MaxVelocity(), 1001);
    OpenThrough(Window->Open1, b);
    OpenThrough(Window->Open1, a);
    EXPECT_EQ(Window->FRecentFiles, (TPaths{a, b, a}));
    EXPECT_EQ(MenuTexts(Window->N1), Window->FRecentFiles);
    EXPECT_EQ(MenuTexts(Window->pupOpenMenu), Window->FRecentFiles);
    EXPECT_EQ(Window->FOpenDialogFile, a);
    EXPECT_TRUE(Window->FShowProgramSheet);
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    EXPECT_TRUE(Modal.MsgDialTexts.empty());

    // The same file again through the tool bar: the list stays.
    OpenThrough(Window->tbOpen, a);
    EXPECT_EQ(Window->FRecentFiles, (TPaths{a, b, a}));
    EXPECT_EQ(OpenChooser->Calls, 4);

    // Eight entries, then a ninth file: the eighth drops out, the new one comes first.
    for (int i = 2; i < 7; ++i)
        OpenThrough(Window->tbOpen, f[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Window->FRecentFiles, (TPaths{f[6], f[5], f[4], f[3], f[2], a, b, a}));
    OpenThrough(Window->tbOpen, f[7]);
    const TPaths nine{f[7], f[6], f[5], f[4], f[3], f[2], a, b};
    EXPECT_EQ(Window->FRecentFiles, nine);
    EXPECT_EQ(MenuTexts(Window->pupOpenMenu), nine);
    EXPECT_EQ(MaxVelocity(), 1008);

    // A recent entry loads and keeps the order and the dialog's file; no dialog is shown.
    Window->N1->actions().at(6)->trigger();
    Drain();
    EXPECT_EQ(Caption(), "Veltrix - " + a);
    EXPECT_EQ(MaxVelocity(), 1001);
    Window->pupOpenMenu->actions().at(7)->trigger();
    Drain();
    EXPECT_EQ(Caption(), "Veltrix - " + b);
    EXPECT_EQ(Window->FRecentFiles, nine);
    EXPECT_EQ(Window->FOpenDialogFile, f[7]);
    EXPECT_EQ(OpenChooser->Calls, 10);

    // A cancelled dialog leaves no trace.
    OpenThrough(Window->Open1, "");
    EXPECT_EQ(Caption(), "Veltrix - " + b);
    EXPECT_EQ(Window->FRecentFiles, nine);
    EXPECT_EQ(Window->FOpenDialogFile, f[7]);
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;

    // An entry whose file is gone: the reader's box, and the entry stays.
    fs::remove(f[4]);
    Window->N1->actions().at(3)->trigger();
    Drain();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.starts_with(Window->MsgText(2086))) << Boxes.Shown[0].Text;
    EXPECT_EQ(Caption(), "Veltrix - " + b);
    EXPECT_EQ(Window->FRecentFiles, nine);

    // After a restart both menus hold the same entries in the same order, MRU1 first.
    Close();
    {
        const auto mru = Settings()->SubKey("MRUList");
        std::string first;
        ASSERT_EQ(mru->ReadText("MRU1", first), vx::TReadStatus::Ok);
        EXPECT_EQ(first, f[7]);
    }
    Attach();
    EXPECT_EQ(Window->FRecentFiles, nine);
    EXPECT_EQ(MenuTexts(Window->N1), nine);
    EXPECT_EQ(MenuTexts(Window->pupOpenMenu), nine);
}

TEST_F(OpenSession, ARecentPathIsShownAsItIs)
{
    StartOffline();
    const fs::path path = Dir / "R&D.vox";
    WriteOpenSetup(path, 1500);
    OpenThrough(Window->Open1, path.string());
    ASSERT_EQ(Window->N1->actions().size(), 1);
    EXPECT_EQ(Window->N1->actions()[0]->text().toStdString(), (Dir / "R&&D.vox").string());
    EXPECT_EQ(MaxVelocity(), 1500);
}

// Open and New ask first while the setup or the program is unsaved: Yes runs Save as and the
// command ends, a cancelled Save as leaves the question for the next time, No goes on.
TEST_F(OpenSession, OpenAndNewAskToSaveFirst)
{
    StartOffline();
    const TPaths f = MakeFiles({"a"});
    OpenChooser->Name = f[0];
    Selection.Result = 3;
    struct TAskCase {
        const char* Name;
        QAction* Item;
        bool ProgramUnsaved;
    };
    const TAskCase cases[] = {{"Open, setup unsaved", Window->Open1, false},
                              {"Open, program unsaved", Window->tbOpen, true},
                              {"New, setup unsaved", Window->New1, false},
                              {"New, program unsaved", Window->New1, true}};
    for (const TAskCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->SetFileName("Noname");
        Modal.MsgDialTexts.clear();
        MsgDialCaptions.clear();
        Editor.Commands.clear();
        Window->FModuleConfigured = false;
        (c.ProgramUnsaved ? Editor.Modified : Window->FSetupUnsaved) = true;
        const int opened = OpenChooser->Calls;
        const int saves = SaveChooser->Calls;
        SaveChooser->Name.clear();

        AnswerMsgDial(true);
        c.Item->trigger();
        Drain();
        EXPECT_EQ(Modal.MsgDialTexts, TPaths{Window->MsgText(2016)});
        EXPECT_EQ(MsgDialCaptions, TPaths{Window->MsgText(2033)});
        EXPECT_EQ(SaveChooser->Calls, saves + 1);
        EXPECT_EQ(OpenChooser->Calls, opened);
        EXPECT_FALSE(Window->FModuleConfigured);
        EXPECT_TRUE(Editor.Commands.empty());

        AnswerMsgDial(false);
        c.Item->trigger();
        Drain();
        EXPECT_EQ(Modal.MsgDialTexts.size(), 2u);
        EXPECT_EQ(SaveChooser->Calls, saves + 1);
        if (c.Item == Window->New1) {
            EXPECT_TRUE(Window->FModuleConfigured);
            EXPECT_EQ(Editor.Commands, std::vector<int>{vx::pcClear});
        } else {
            EXPECT_EQ(OpenChooser->Calls, opened + 1);
            EXPECT_EQ(Caption(), "Veltrix - " + f[0]);
        }
        Editor.Modified = false;
        Window->FSetupUnsaved = false;
    }

    // Nothing unsaved: no question. A cancelled selection leaves the program alone.
    Modal.MsgDialTexts.clear();
    Editor.Commands.clear();
    Selection.Ok = false;
    Window->New1->trigger();
    Drain();
    EXPECT_TRUE(Window->FModuleConfigured);
    EXPECT_TRUE(Editor.Commands.empty());
    Selection.Ok = true;
    Window->New1->trigger();
    Drain();
    EXPECT_EQ(Editor.Commands, std::vector<int>{vx::pcClear});
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
}

TEST_F(OpenSession, TheCommandLineFileLoadsOnceTheWindowRuns)
{
    SilentOn(1);
    Attach();
    const fs::path file = Dir / "started.vox";
    WriteOpenSetup(file, 1234);
    fs::current_path(Dir.Str());
    Window->StartUp("started.vox");
    EXPECT_EQ(Caption(), "Veltrix - Noname");
    Drain();
    EXPECT_EQ(Caption(), "Veltrix - " + file.string());
    EXPECT_EQ(MaxVelocity(), 1234);
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown[0].Text;
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
    EXPECT_TRUE(Window->FRecentFiles.empty());

    // A damaged file: the reader's box, and the window keeps what it showed.
    const fs::path damaged = Dir / "damaged.vox";
    std::ofstream(damaged, std::ios::binary) << "[Vox Setup file]\r\n\r\nMax velocity = 99\r\n";
    vx::PostMessage(Window->Window(), vx::WM_VX_OPENFILE, 0, 0, vx::MakePayload(damaged.string()));
    Drain();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.starts_with(Window->MsgText(2086))) << Boxes.Shown[0].Text;
    EXPECT_EQ(Caption(), "Veltrix - " + file.string());
    EXPECT_EQ(MaxVelocity(), 1234);
}

// A shown window makes the pages not on top after its first paint; a file named on the command
// line loads before that paint and reaches them too.
TEST_F(OpenSession, TheCommandLineFileReachesThePagesNotOnTop)
{
    SilentOn(1);
    Attach();
    Window->StartUp("");
    Drain();
    // An entry on the second page, and the value it shows without a file.
    const vx::CParamControlEdit* row = nullptr;
    const QWidget* secondSheet = nullptr;
    for (int i = 0, sheets = 0; i < Window->ControlCount() && !row; ++i) {
        if (const auto* page = dynamic_cast<const vx::CParamControlPage*>(Window->Control(i)); page && page->Sheet())
            secondSheet = ++sheets == 2 ? page->Sheet() : nullptr;
        const auto* edit = dynamic_cast<const vx::CParamControlEdit*>(Window->Control(i));
        if (secondSheet && edit && edit->Entry() && secondSheet->isAncestorOf(edit->Entry()))
            row = edit;
    }
    ASSERT_NE(row, nullptr);
    const std::string caption = row->Caption();
    const std::int32_t unloaded = row->GetValue();
    const fs::path file = Dir / "late.vox";
    {
        std::ofstream out(file, std::ios::binary);
        for (const char* line : {"[Vox Setup file]", "[Halvex]", "[Motor type 3]", "[Encoder type: 0]",
                                 "[Veltrix Version: 1.60.042]", "[Motor FirmwareVersion: V]",
                                 "[Module FirmwareVersion: V]", "[Filter Type 1]"})
            out << line << "\r\n";
        out << caption << " = " << unloaded + 7 << "\r\n[ModuleType 0]\r\n";
    }
    const auto loadedValue = [&](bool shown) {
        Close();
        Attach();
        if (shown)
            Window->show();
        Window->StartUp(file.string());
        Drain();
        EXPECT_FALSE(Window->PagesPending());
        const vx::CParamControl* loaded = Window->FindControlByCaption(caption);
        return loaded ? loaded->GetValue() : -1;
    };
    const std::int32_t hidden = loadedValue(false);
    EXPECT_NE(hidden, unloaded) << caption;
    EXPECT_EQ(loadedValue(true), hidden) << caption;
}

// Ctrl+R after an Open with the setup changed: the reload only once what is unsaved was saved
// or given up.
TEST_F(OpenSession, CtrlRReloadsOnlyAfterTheSaveQuestion)
{
    StartOffline();
    const TPaths f = MakeFiles({"a"});
    OpenThrough(Window->Open1, f[0]);
    ASSERT_EQ(MaxVelocity(), 1001);

    // Yes and a cancelled save dialog: nothing reloaded, the changed value kept.
    const std::int32_t changed = ChangeVelocity("300");
    ASSERT_NE(changed, 1001);
    AnswerMsgDial(true);
    CtrlR();
    EXPECT_EQ(Modal.MsgDialTexts, TPaths{Window->MsgText(2130)});
    EXPECT_EQ(MsgDialCaptions, TPaths{Window->MsgText(2033)});
    EXPECT_EQ(SaveChooser->Calls, 1);
    EXPECT_EQ(MaxVelocity(), changed);
    EXPECT_TRUE(Window->FSetupUnsaved);

    // Yes and a save to a new path: the changed value there, then the opened file again.
    const fs::path kept = Dir / "kept.vox";
    SaveChooser->Name = kept.string();
    CtrlR();
    EXPECT_EQ(SaveChooser->Calls, 2);
    const std::string saved = ReadOpenSaved(kept);
    EXPECT_NE(saved.find("\r\nMax velocity              = " + std::to_string(changed) + "\r\n"), std::string::npos);
    EXPECT_EQ(MaxVelocity(), 1001);
    EXPECT_EQ(Caption(), "Veltrix - " + f[0]);
    EXPECT_FALSE(Window->FSetupUnsaved);

    // No: reloaded at once.
    ChangeVelocity("300");
    AnswerMsgDial(false);
    CtrlR();
    EXPECT_EQ(SaveChooser->Calls, 2);
    EXPECT_EQ(MaxVelocity(), 1001);
    EXPECT_EQ(Modal.MsgDialTexts.size(), 3u);

    // Nothing chosen in the open dialog: only the question.
    Window->FOpenDialogFile.clear();
    ChangeVelocity("300");
    CtrlR();
    EXPECT_EQ(Modal.MsgDialTexts.size(), 4u);
    EXPECT_EQ(MaxVelocity(), changed);
    EXPECT_EQ(SaveChooser->Calls, 2);
}

} // namespace

namespace {

// Connected, the motor and module selection taken offline twice (File > New): one "Go online
// again" brings the motor back.
TEST_F(OpenSession, OneGoOnlineAgainAfterTwoOfflineSelections)
{
    MotorOn(1);
    Attach();
    Window->StartUp("");
    ASSERT_TRUE(WaitOnline());
    Selection.Result = 3;
    for (int i = 0; i < 2; ++i) {
        Window->New1->trigger();
        Drain();
    }
    ASSERT_EQ(Selection.Executions, 2);
    ASSERT_TRUE(Window->Link()->Paused());
    Window->Button1Click();
    EXPECT_TRUE(WaitOnline(30000));
    EXPECT_FALSE(Window->Link()->Paused());
}

} // namespace

namespace {

// Connected with unsaved changes: Open, Yes to saving first, and the save dialog closed with
// Escape. The motor keeps being served: no reconnect, no question about a new motor, and
// frames still reach it.
TEST_F(OpenSession, ACancelledSaveBeforeAnOpenKeepsTheLinkToTheMotor)
{
    vxsim::TSimLine& line = MotorOn(1);
    Attach();
    Window->StartUp("");
    ASSERT_TRUE(WaitOnline());
    vx::ComThread& link = *Window->Link();
    ASSERT_TRUE(WaitUntil([&] { return link.FState == vx::csRunQueue; }, 30000));
    ChangeVelocity("1500");
    AnswerMsgDial(true);
    SaveChooser->Name.clear();
    Window->Open1->trigger();
    Drain();
    EXPECT_EQ(SaveChooser->Calls, 1);
    EXPECT_EQ(OpenChooser->Calls, 0);
    EXPECT_TRUE(Window->FSetupUnsaved);
    // Frames keep reaching the motor over a few seconds, with the window online throughout.
    for (int i = 0; i < 3; ++i) {
        const std::size_t frames = line.Frames().size();
        EXPECT_TRUE(line.WaitForFrames(frames + 10, 10000));
        EXPECT_TRUE(Window->FOnline);
    }
    EXPECT_EQ(link.FState.load(), vx::csRunQueue);
    EXPECT_EQ(Modal.MsgDialTexts.size(), 1u) << "asked only whether to save before the open";
}

} // namespace
