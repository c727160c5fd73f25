// The program update command of a connected session against the local HTTPS server: the link
// paused without the stop frame, the dialog's result, the close after OK and the update taken
// back when that close is called off; and the texts of the dialog from the language libraries.
#include "ProgramUpdateSite.h"
#include "SessionKit.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"

#include "ZipPackageBuilder.h"

#include "link/ComThread.h"
#include "platform/Paths.h"
#include "platform/RunLock.h"
#include "ui/DialogPrompts.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "update/gui/VeltrixUpdate.h"
#include "web/WebUpdate2.h"

#include <QAction>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <signal.h>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;

// Two minutes in milliseconds, the ceiling for the waits that depend on the dialog, a transfer or
// the updater process. Reaching it counts as a failure of the awaited condition.
constexpr int RunBoundMs = 120000;

// The editor as the close question sees it.
class TModifiedEditor : public vx::IProgramEditor {
public:
    bool ProgramModified() const override { return Modified; }
    bool Modified = false;
};

// Counts the recorded frames whose command is 'T'. The tests clear the record just before the
// command is triggered, so a count of 0 covers the pause, the dialog and whatever follows it.
std::size_t StopFrames(const vxsim::TSimLine& line)
{
    const auto frames = line.Frames();
    return static_cast<std::size_t>(
        std::count_if(frames.begin(), frames.end(), [](const auto& frame) { return frame.Command == 'T'; }));
}

// Joins the dialog's status lines with "|" so that a timed-out download shows in the failure
// message how far it got.
std::string StatusText(const vx::TfrmVeltrixUpdate& dialog)
{
    std::string text;
    for (int i = 0; i < dialog.lbStatus->count(); ++i)
        text += dialog.lbStatus->item(i)->text().toStdString() + "|";
    return text;
}

// The prompt hook and the working folder belong to the whole process, so this fixture saves both
// and puts them back. Its hook answers every prompt with true and keeps the caption, which lets a
// test check what was asked without anything waiting for a user.
class ProgramUpdateSessionTest : public TSessionFixture {
protected:
    ProgramUpdateSessionTest() : FFormerFolder(fs::current_path())
    {
        // The hook captures this, so it must be replaced again before the fixture is gone.
        FFormerPrompt = vx::SetPromptHook([this](vx::TPromptKind, const std::string&, const std::string& caption) {
            Prompts.push_back(caption);
            return true;
        });
    }

    ~ProgramUpdateSessionTest() override
    {
        // The updater is reached through the window and its dialog, so it is stopped before Close.
        // The checks cover a test that ended before either of them, or the update object, was
        // made.
        if (Window && Window->FVeltrixUpdate)
            if (vx::TWebUpdate2* update = Window->FVeltrixUpdate->FWebUpdate.get())
                update->StopUpdater();
        Close();
        // Put back only after Close, so a prompt raised while closing still gets the recorded
        // answer.
        vx::SetPromptHook(std::move(FFormerPrompt));
        std::error_code error;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the test program.
        fs::current_path(FFormerFolder, error);
    }

    // A connected session whose update settings lead to the local server.
    vxsim::TSimLine& StartOnline()
    {
        vxsim::TSimLine& line = MotorOn(1);
        CreateWithEditor(Editor);
        Window->StartUp("");
        const vx::SUpdateSettings settings = Site.Settings();
        Window->Registry()->WriteText("UpdateServer", settings.Server);
        Window->Registry()->WriteText("UpdateCAFile", settings.CAFile);
        Window->Registry()->WriteText("PackagePassword", settings.PackagePassword);
        Window->show();
        // EXPECT and not ASSERT, since ASSERT needs a function returning void. A test therefore
        // runs on after a failure here.
        EXPECT_TRUE(WaitOnline());
        return line;
    }

    // The dialog answered: the link's state seen while it shows, then Close, or the download
    // accepted with OK.
    void AnswerUpdate(bool accept)
    {
        // This only registers the answer, which runs when the command shows the dialog, so it has
        // to be called before the trigger. The flag is captured by value because the handler
        // outlives this call.
        Modal.Answers["frmVeltrixUpdate"] = [this, accept](QDialog& dialog) {
            auto& update = static_cast<vx::TfrmVeltrixUpdate&>(dialog);
            // Only going offline is waited for. The idle state and the closed port are read once
            // straight after it, so both must already hold at that moment.
            PausedWhileShown = WaitUntil([this] { return !Window->FOnline; }, RunBoundMs)
                            && Window->Link()->FState == vx::csIdle && !Window->Link()->Port().IsOpen();
            // Needed for the wait on isVisible below: a dialog that was never shown would satisfy
            // it at once, before any download.
            update.show();
            if (!accept) {
                update.btnClose->click();
                return update.result();
            }
            // A click on a disabled button does nothing, so the button must be enabled first.
            EXPECT_TRUE(WaitUntil([&] { return update.btnUpdate->isEnabled(); }, RunBoundMs));
            update.btnUpdate->click();
            EXPECT_TRUE(WaitUntil([&] { return !update.isVisible(); }, RunBoundMs)) << StatusText(update);
            // Kept for the checks after the dialog has returned; -1 means there was no update
            // object.
            UpdaterPid = update.FWebUpdate ? update.FWebUpdate->UpdaterPid() : -1;
            return update.result();
        };
    }

    TProgramUpdateSite Site;
    TModifiedEditor Editor;
    std::vector<std::string> Prompts;
    bool PausedWhileShown = false;
    pid_t UpdaterPid = -1;

private:
    fs::path FFormerFolder;
    vx::TPromptHook FFormerPrompt;
};

TEST_F(ProgramUpdateSessionTest, TheCommandPausesWithoutTheStopFrameAndCloseResumes)
{
    vxsim::TSimLine& line = StartOnline();
    AnswerUpdate(false);
    // Drops the frames of the connection set-up, leaving only those sent from the command onwards.
    line.ClearRecord();
    ASSERT_NE(Window->UpdateVeltrix1, nullptr);
    Window->UpdateVeltrix1->trigger();
    EXPECT_EQ(Modal.Shown, std::vector<std::string>{"frmVeltrixUpdate"});
    EXPECT_TRUE(PausedWhileShown);
    // The test does nothing to reconnect, so coming online again shows that the command itself
    // resumed the link.
    EXPECT_TRUE(WaitOnline());
    EXPECT_EQ(StopFrames(line), 0u);
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(ProgramUpdateSessionTest, OkClosesTheWindowAndLeavesTheUpdaterRunning)
{
    Site.PublishRelease();
    vxsim::TSimLine& line = StartOnline();
    AnswerUpdate(true);
    line.ClearRecord();
    Window->UpdateVeltrix1->trigger();
    EXPECT_TRUE(PausedWhileShown);
    EXPECT_EQ(Prompts, std::vector<std::string>{"Update ready"});
    EXPECT_FALSE(Window->isVisible());
    // The editor is unmodified here, so the close must go through without a question.
    EXPECT_TRUE(Boxes.Shown.empty());
    // Must come before kill, which takes 0 or a negative number as a group of processes and not as
    // one process.
    ASSERT_GT(UpdaterPid, 0);
    // Signal 0 sends nothing and only reports whether the process exists.
    EXPECT_EQ(kill(UpdaterPid, 0), 0);
    // The process can exist before its start is counted, hence the wait. Exactly 1 also rules out
    // a second start.
    EXPECT_TRUE(WaitUntil([&] { return Site.UpdaterStarts() == 1; }, RunBoundMs));
    EXPECT_TRUE(fs::exists(Site.NewProgram()));
    EXPECT_FALSE(Window->Link()->Port().IsOpen());
    EXPECT_EQ(StopFrames(line), 0u);
}

TEST_F(ProgramUpdateSessionTest, ACloseCalledOffTakesTheUpdateBackAndResumes)
{
    Site.PublishRelease();
    vxsim::TSimLine& line = StartOnline();
    // A modified editor makes the close ask its question, and the Cancel set below calls the close
    // off after the updater has already been started.
    Editor.Modified = true;
    Boxes.Answer = vx::brCancel;
    AnswerUpdate(true);
    line.ClearRecord();
    Window->UpdateVeltrix1->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2091));
    EXPECT_TRUE(Window->isVisible());
    ASSERT_GT(UpdaterPid, 0);
    // Stopped and reaped.
    EXPECT_EQ(kill(UpdaterPid, 0), -1);
    // ESRCH means no such process. A child that had ended but was not yet reaped would still be
    // found by kill, and a process of another user would give EPERM.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(Window->FVeltrixUpdate->FWebUpdate->UpdaterRunning());
    EXPECT_FALSE(fs::exists(Site.NewProgram()));
    EXPECT_TRUE(WaitOnline());
    EXPECT_EQ(StopFrames(line), 0u);
}

// The real updater in the program folder, the program's run lock held by the test as the
// program's start takes it, and a package whose new program is a stand-in that leaves a mark.
TEST_F(ProgramUpdateSessionTest, TheUpdaterSwapsInTheNewProgramOnceTheProgramHasEnded)
{
    TTempDir runtime;
    TScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.Str());
    const std::string mark = runtime.Str() + "/mark.txt";
    const std::string program = Site.ProgramDir() + "/Veltrix";
    // copy_file fails when the target exists, so the file in place is removed first.
    fs::remove(Site.ProgramDir() + "/Updater");
    fs::copy_file(VX_UPDATER_PATH, Site.ProgramDir() + "/Updater");
    // The script appends its arguments in brackets and its working folder. A second start would
    // add a second line and break the exact comparison below.
    const std::string newProgram = "#!/bin/sh\necho \"new [$*] $(pwd)\" >> '" + mark + "'\n";
    TZipPackageBuilder package;
    package.File("VeltrixU", newProgram).Password(TProgramUpdateSite::PackagePassword);
    Site.PublishRelease(TProgramUpdateSite::NewerRelease, package.Bytes());
    // Held by the test process itself, so closing the window does not free it.
    vx::TRunLock running = vx::HoldRunLock(program);
    ASSERT_TRUE(running.Held());

    StartOnline();
    AnswerUpdate(true);
    Window->UpdateVeltrix1->trigger();
    EXPECT_FALSE(Window->isVisible());
    ASSERT_GT(UpdaterPid, 0);
    // The window is closed first and the lock released after it, the order in which a real program
    // ends. Up to the release the updater still sees the program as running.
    Close();
    running.Release();

    ASSERT_TRUE(WaitUntil([&] { return !ReadWholeFile(mark).empty(); }, RunBoundMs));
    // Empty brackets mean the new program was started without arguments, and the path shows that
    // it was started in the program folder.
    EXPECT_EQ(ReadWholeFile(mark), "new [] " + Site.ProgramDir() + "\n");
    EXPECT_EQ(ReadWholeFile(program), newProgram);
    EXPECT_FALSE(fs::exists(Site.NewProgram()));
    EXPECT_EQ(ReadWholeFile(vx::UserDataDir() + "/update-result.txt"), "applied\n");
}

using ProgramUpdateTextsTest = TSessionFixture;

TEST_F(ProgramUpdateTextsTest, TheDialogsTextsComeFromTheLanguageLibrary)
{
    std::map<unsigned, std::string> texts = {{2500, "Aktualisierung"}, {2501, "Hinweise:"}, {2502, "Version:"},
                                             {2503, "Zustand"}, {2504, "Fortschritt"}, {2505, "&Laden"},
                                             {2506, "&Schliessen"}};
    // Ids 2507 to 2514 fill the dialog's texts 0 to 7. Index 5 gives id 2512 and carries a line
    // break, so a text of two lines is covered too.
    for (unsigned i = 0; i <= 7; ++i)
        texts[2507 + i] = "Text " + std::to_string(i) + (i == 5 ? "\nzweite Zeile" : "");
    TTempDir folder;
    const auto dll = folder.Path() / "QZ_Test.dll";
    std::string error;
    ASSERT_TRUE(BuildStringLibrary(dll, texts, error)) << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(dll.string()));
    Create();
    // Asked for before the targets are registered, so that the dialog's controls exist by then.
    Window->VeltrixUpdateDialog();
    vx::TLanguageTargets targets;
    Window->RegisterWindowTexts(targets);
    targets.Apply(library);
    vx::TfrmVeltrixUpdate& update = Window->VeltrixUpdateDialog();
    EXPECT_EQ(update.windowTitle(), "Aktualisierung");
    EXPECT_EQ(update.Label2->text(), "Hinweise:");
    EXPECT_EQ(update.Label3->text(), "Version:");
    EXPECT_EQ(update.Label1->text(), "Zustand");
    EXPECT_EQ(update.Label4->text(), "Fortschritt");
    EXPECT_EQ(update.btnUpdate->text(), "&Laden");
    EXPECT_EQ(update.btnClose->text(), "&Schliessen");
    for (unsigned i = 0; i <= 7; ++i)
        EXPECT_EQ(update.FTexts[i], texts[2507 + i]) << i;
    // Index 8 would be id 2515, which the library built here does not hold, so the text stays
    // empty.
    EXPECT_EQ(update.FTexts[8], "");
}

TEST_F(ProgramUpdateTextsTest, TheDefaultLibraryHoldsTheEnglishTexts)
{
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open(VX_DEFAULT_LANGUAGE_DLL));
    Create();
    // The dialog's built-in texts are the English ones.
    const vx::TfrmVeltrixUpdate& update = Window->VeltrixUpdateDialog();
    // The captions are copied before any library is applied to the window. Applying it first would
    // compare the library with itself.
    const std::vector<std::pair<int, QString>> captions = {
        {2500, update.windowTitle()}, {2501, update.Label2->text()},    {2502, update.Label3->text()},
        {2503, update.Label1->text()}, {2504, update.Label4->text()},   {2505, update.btnUpdate->text()},
        {2506, update.btnClose->text()},
    };
    for (const auto& [id, text] : captions)
        EXPECT_EQ(library.Text(id), text.toStdString()) << id;
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(library.Text(2507 + i), update.FTexts[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(library.Text(2512), "The new version is downloaded\nVeltrix will now close and the new version will "
                                  "start in a few seconds");
    vx::TLanguageTargets targets;
    Window->RegisterWindowTexts(targets);
    targets.Apply(library);
    EXPECT_EQ(Window->UpdateVeltrix1->text(), "&Update Veltrix");
}

// The order of the members matters: the folder must exist before the variable can point to it, and
// the path of the outcome file is worked out under that variable. Moved up, it would lead to the
// user's real data folder.
class UpdateOutcomeTest : public TSessionFixture {
protected:
    TTempDir Data;
    TScopedEnv DataEnv{"XDG_DATA_HOME", Data.Str()};
    std::string Outcome = vx::UserDataDir() + "/update-result.txt";

    void WriteOutcome(const std::string& line)
    {
        fs::create_directories(vx::UserDataDir());
        // Opening truncates the file, so nothing of the former case is left, and the temporary
        // stream closes at the end of the statement, before the window starts and reads it.
        std::ofstream(Outcome) << line;
    }
};

TEST_F(UpdateOutcomeTest, ANotAppliedUpdateIsShownOnceAtTheNextStartAndAnAppliedOneIsNot)
{
    struct TCase {
        const char* Line;
        std::vector<std::string> Texts;
    };
    // The text after "not applied: " becomes the reason in the message, without its line break. An
    // applied update and an empty file both stay silent.
    const TCase cases[] = {
        {"not applied: the program did not end\n", {"The program update could not be applied: the program did not end"}},
        {"not applied: Permission denied\n", {"The program update could not be applied: Permission denied"}},
        {"applied\n", {}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        WriteOutcome(c.Line);
        // The second pass starts again without writing the file, so a box there would mean the
        // outcome was reported twice.
        for (int start = 0; start < 2; ++start) {
            Boxes.Shown.clear();
            Start();
            std::vector<std::string> texts;
            for (const TBoxCall& box : Boxes.Shown) {
                texts.push_back(box.Text);
                EXPECT_EQ(box.Icon, vx::TBoxIcon::Warning);
            }
            EXPECT_EQ(texts, start == 0 ? c.Texts : std::vector<std::string>{});
            // The file must be gone after the first start even when nothing was shown, as for
            // "applied".
            EXPECT_FALSE(fs::exists(Outcome));
            Close();
        }
    }
}

} // namespace
