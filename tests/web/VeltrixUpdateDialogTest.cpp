// The program update dialog against the local HTTPS server: the version shown, the release
// check, the download with its question, and what stays of a refused or failed update.
#include "ProgramUpdateSite.h"
#include "WaitUntil.h"
#include "ZipPackageBuilder.h"

#include "platform/WindowMessages.h"
#include "ui/DialogPrompts.h"
#include "update/gui/VeltrixUpdate.h"
#include "web/WebUpdate2.h"

#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QScrollBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// Bounds each wait for the download thread and the server; a passing test goes on as soon as its
// condition holds.
constexpr int RunBoundMs = 120000;

std::vector<std::string> StatusLines(const vx::TfrmVeltrixUpdate& dialog)
{
    std::vector<std::string> lines;
    for (int i = 0; i < dialog.lbStatus->count(); ++i)
        lines.push_back(dialog.lbStatus->item(i)->text().toStdString());
    return lines;
}

// Reads the text block by block, so an empty line in the notes would show up as an entry of its
// own.
std::vector<std::string> MemoLines(const QPlainTextEdit& memo)
{
    std::vector<std::string> lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text().toStdString());
    return lines;
}

// Keeps the program's real version numbers and replaces just the flags, where 1 stands for a debug
// build.
vx::TFixedFileInfo Version(bool debug)
{
    vx::TFixedFileInfo info = vx::GetFixedFileInfo();
    info.FileFlags = debug ? 1 : 0;
    return info;
}

TEST(VeltrixUpdateVersion, ShowsTheRunningVersionInBlueWithItsLabelBeforeIt)
{
    struct TCase {
        bool Debug;
        const char* Text;
    };
    for (const TCase& c : {TCase{false, "1.60.42"}, TCase{true, "1.60.42 \u00DF"}}) {
        SCOPED_TRACE(c.Text);
        // No server is set: the thread gives up at once.
        vx::TfrmVeltrixUpdate dialog(nullptr, {}, Version(c.Debug));
        dialog.show();
        EXPECT_EQ(dialog.lblCurrentVersion->text().toStdString(), c.Text);
        EXPECT_EQ(dialog.lblCurrentVersion->palette().color(QPalette::WindowText), QColor(Qt::blue));
        // The label ends 5 pixels before the version text, so it has to be placed by its own
        // width.
        EXPECT_EQ(dialog.Label3->x() + dialog.Label3->width(), dialog.lblCurrentVersion->x() - 5);
        EXPECT_GT(dialog.Label3->width(), 0);
        // Three lines make up the whole run: the opening text, the reason and the closing text.
        // Waiting for the third keeps the comparison from seeing a half-filled list.
        EXPECT_TRUE(WaitUntil([&] { return StatusLines(dialog).size() >= 3; }, RunBoundMs));
        EXPECT_EQ(StatusLines(dialog), (std::vector<std::string>{dialog.FTexts[0], "Error: No update server is set",
                                                                dialog.FTexts[3]}));
    }
}

TEST(VeltrixUpdateVersion, WhateverTheThreadReportsTheDialogStaysUsable)
{
    vx::TfrmVeltrixUpdate dialog(nullptr, {}, Version(false));
    dialog.show();
    // The thread has to end before the list is cleared, or a late report of its own could mix with
    // the messages sent by hand below.
    dialog.StopWebUpdate();
    dialog.lbStatus->clear();
    // Progress outside 0 to 100 is brought to the nearer end: -20 shows as 0 and 1000 as 100.
    dialog.WMProgramUpdate(vx::puProgress, -20);
    EXPECT_EQ(dialog.pbDownload->value(), 0);
    dialog.WMProgramUpdate(vx::puProgress, 1000);
    EXPECT_EQ(dialog.pbDownload->value(), 100);
    // Without a thread there is nothing to read, place or discard.
    dialog.WMProgramUpdate(vx::puReleaseRead, 0);
    dialog.WMProgramUpdate(vx::puStaged, 0);
    dialog.WMProgramUpdate(vx::puFailureText, 0);
    // Codes that the dialog does not know are ignored and add no line.
    dialog.WMProgramUpdate(99, 7);
    dialog.WMProgramUpdate(-1, 0);
    // Of all the messages above only the failure text leaves a line, and without a thread its
    // reason is empty.
    EXPECT_EQ(StatusLines(dialog), std::vector<std::string>{"Error: "});
    EXPECT_FALSE(dialog.btnUpdate->isEnabled());
    // A click on the disabled button does nothing, so closing still ends in Rejected.
    dialog.btnUpdate->click();
    dialog.btnClose->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// What the prompt hook saw at the moment of a question. Progress and UpdaterStarts are copied then
// because both can change once the question is answered.
struct TDialogPrompt {
    vx::TPromptKind Kind;
    std::string Text, Caption;
    int Progress;
    int UpdaterStarts;
};

// Runs the dialog against a site of its own and answers its questions through the prompt hook, so
// no test waits for a person. A test publishes a release, calls Show or DownloadNewer and then
// compares the status lines, the recorded prompts and the program folder.
class VeltrixUpdateDialogTest : public testing::Test {
protected:
    VeltrixUpdateDialogTest()
    {
        FFormerHook = vx::SetPromptHook(
            [this](vx::TPromptKind kind, const std::string& text, const std::string& caption) {
                // A progress of -1 marks a question asked while no dialog is held.
                Prompts.push_back({kind, text, caption, Dialog ? Dialog->pbDownload->value() : -1, Site.UpdaterStarts()});
                return Answer;
            });
    }

    // The order matters: the updater can be stopped only while the dialog still holds its update
    // object, and the hook must stay in place until the dialog is gone, because a prompt would
    // otherwise reach the former hook.
    ~VeltrixUpdateDialogTest() override
    {
        if (Dialog)
            if (vx::TWebUpdate2* update = Dialog->FWebUpdate.get())
                update->StopUpdater();
        Dialog.reset();
        vx::SetPromptHook(std::move(FFormerHook));
    }

    void Show(bool debug = false, const std::string& prefix = "")
    {
        // The settings go in as a function, so the dialog asks for them when it needs them instead
        // of keeping a copy from its construction. The prefix is captured by value because the
        // function outlives this call.
        Dialog = std::make_unique<vx::TfrmVeltrixUpdate>(nullptr, [this, prefix] { return Site.Settings(prefix); },
                                                         Version(debug));
        Dialog->show();
    }

    bool WaitForLines(std::size_t count)
    {
        // Waits for at least this many lines. Tests compare the whole list afterwards, so that
        // surplus lines are noticed too.
        return WaitUntil([&] { return StatusLines(*Dialog).size() >= count; }, RunBoundMs);
    }

    // Shows, waits for the newer version to be offered and starts the download.
    void DownloadNewer()
    {
        Show();
        // The button becomes enabled once the newer release is known. A failed assertion leaves
        // only this helper, so the calling test goes on and reports its own failures as well.
        ASSERT_TRUE(WaitUntil([&] { return Dialog->btnUpdate->isEnabled(); }, RunBoundMs)) << Lines();
        Dialog->btnUpdate->click();
    }

    // Joins the status lines for failure messages, so that a wait that ran out shows how far the
    // dialog got.
    std::string Lines() const
    {
        std::string all;
        for (const std::string& line : StatusLines(*Dialog))
            all += line + "|";
        return all;
    }

    // The three lines of a successful check that found a newer version; the last one is empty. The
    // download tests append their own lines to these.
    std::vector<std::string> Offered() const { return {Dialog->FTexts[0], Dialog->FTexts[1], ""}; }

    // Declared before the dialog, so the server and its folders outlive it when the members are
    // destroyed.
    TProgramUpdateSite Site;
    std::unique_ptr<vx::TfrmVeltrixUpdate> Dialog;
    std::vector<TDialogPrompt> Prompts;
    // Read when the question comes up, so a test that wants Cancel has to set it before the
    // download starts.
    bool Answer = true;

private:
    vx::TPromptHook FFormerHook;
};

TEST_F(VeltrixUpdateDialogTest, ComparesTheReleaseWithTheRunningVersion)
{
    struct TCase {
        const char* Release;
        bool Debug;
        bool Offered;
    };
    // The running version is 1.60.42, which is 6042 in the release file. So 1.6043 is offered, and
    // 1.6042 only to a debug build.
    const TCase cases[] = {
        {TProgramUpdateSite::NewerRelease, false, true},
        {"1.6042 VeltrixPKG.zip\nline one\nline two", false, false},
        {"1.6042 VeltrixPKG.zip\nline one\nline two", true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Release).substr(0, 6) + (c.Debug ? " debug" : ""));
        Site.PublishRelease(c.Release);
        Show(c.Debug);
        // An offer takes three lines, the last of them empty, while "no updates" takes two.
        const std::vector<std::string> expected =
            c.Offered ? Offered() : std::vector<std::string>{Dialog->FTexts[0], Dialog->FTexts[2]};
        ASSERT_TRUE(WaitForLines(expected.size())) << Lines();
        EXPECT_EQ(StatusLines(*Dialog), expected);
        EXPECT_EQ(MemoLines(*Dialog->meRelNotes), (std::vector<std::string>{"line one", "line two"}));
        // The cursor is back at the start, so long notes are shown from their first line.
        EXPECT_EQ(Dialog->meRelNotes->textCursor().position(), 0);
        EXPECT_EQ(Dialog->btnUpdate->isEnabled(), c.Offered);
    }
    EXPECT_EQ(Dialog->FTexts[1], "New Veltrix version avaible !!");
    EXPECT_EQ(Dialog->FTexts[2], "No updates avaible");
}

TEST_F(VeltrixUpdateDialogTest, OkPlacesTheNewProgramStartsTheUpdaterOnceAndEndsWithOk)
{
    Site.PublishRelease();
    DownloadNewer();
    // After OK the dialog closes by itself, so its disappearance marks the end of the update.
    ASSERT_TRUE(WaitUntil([&] { return !Dialog->isVisible(); }, RunBoundMs)) << Lines();
    ASSERT_EQ(Prompts.size(), 1u);
    EXPECT_EQ(Prompts[0].Kind, vx::TPromptKind::OkCancel);
    EXPECT_EQ(Prompts[0].Text, Dialog->FTexts[5]);
    EXPECT_EQ(Prompts[0].Caption, "Update ready");
    // The question comes after the whole download, with the bar at 100 and before any start of the
    // updater is on record.
    EXPECT_EQ(Prompts[0].Progress, 100);
    EXPECT_EQ(Prompts[0].UpdaterStarts, 0);
    std::vector<std::string> lines = Offered();
    lines.push_back("Update downloaded successfully");
    EXPECT_EQ(StatusLines(*Dialog), lines);
    EXPECT_EQ(Dialog->result(), QDialog::Accepted);
    // The updater's script writes its log in a process of its own, so the line can arrive after
    // the dialog has closed.
    EXPECT_TRUE(WaitUntil([&] { return Site.UpdaterStarts() == 1; }, RunBoundMs));
    struct stat info {};
    ASSERT_EQ(stat(Site.NewProgram().c_str(), &info), 0);
    // The new program must be executable; the mask leaves out the file type and compares the
    // permission bits alone.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(ReadWholeFile(Site.NewProgram()), "new program");
    // Asked once more at the end, to catch a second start that came after the first.
    EXPECT_EQ(Site.UpdaterStarts(), 1);
}

TEST_F(VeltrixUpdateDialogTest, CancelStartsNoUpdaterAndTheDialogStaysOpenWithItsLines)
{
    Site.PublishRelease();
    Answer = false;
    DownloadNewer();
    ASSERT_TRUE(WaitUntil([&] { return !Prompts.empty(); }, RunBoundMs)) << Lines();
    std::vector<std::string> lines = Offered();
    // This is the line for a download that is discarded; it takes the place of the success text.
    lines.push_back(Dialog->FTexts[4]);
    EXPECT_EQ(StatusLines(*Dialog), lines);
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    // Cancel leaves neither the new program nor the staging folder behind, and the updater has
    // never run.
    EXPECT_FALSE(fs::exists(Site.NewProgram()));
    EXPECT_FALSE(fs::exists(vx::TWebUpdate2::StagingDir()));
    EXPECT_EQ(Site.UpdaterRuns(), "");
    EXPECT_FALSE(Dialog->FWebUpdate->UpdaterRunning());
}

TEST_F(VeltrixUpdateDialogTest, ADownloadThatEndsAfterTheDialogClosedIsDiscardedUnasked)
{
    Site.PublishRelease();
    DownloadNewer();
    // Closes right after the click, without waiting for the download, so the result arrives at a
    // hidden dialog.
    Dialog->btnClose->click();
    // Hiding the dialog does not delete its update object, so the thread can still be watched to
    // its end.
    ASSERT_TRUE(WaitUntil([&] { return Dialog->FWebUpdate->Finished(); }, RunBoundMs));
    // Four lines: the three of the offer and the one that tells of the discarded download.
    ASSERT_TRUE(WaitForLines(4)) << Lines();
    EXPECT_EQ(StatusLines(*Dialog).back(), Dialog->FTexts[4]);
    // Nobody is there to answer, so the package is dropped without a question.
    EXPECT_TRUE(Prompts.empty());
    EXPECT_NE(Dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(fs::exists(Site.NewProgram()));
    EXPECT_FALSE(fs::exists(vx::TWebUpdate2::StagingDir()));
    EXPECT_EQ(Site.UpdaterRuns(), "");
}

TEST_F(VeltrixUpdateDialogTest, AFailedStartOrARefusedPackageSaysWhyAndChangesNothing)
{
    struct TCase {
        const char* Label;
        bool SignedByStranger;
        const char* Failure;
    };
    const TCase cases[] = {
        {"no updater", false, "Error: Could not start updater"},
        {"refused", true, "Error: The signature of the update package VeltrixPKG.zip does not match"},
    };
    // Removed for both cases. It decides only the first, since a package with the wrong signature
    // is turned down before an updater is needed.
    Site.RemoveUpdater();
    const std::string stranger = Site.MakeKeyPair("stranger");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        // The hook appends to this list for the whole test, and the count below is for one case.
        Prompts.clear();
        Site.PublishRelease(TProgramUpdateSite::NewerRelease, TProgramUpdateSite::Package(),
                            c.SignedByStranger ? stranger : "");
        DownloadNewer();
        std::vector<std::string> lines = Offered();
        // A properly signed package gets as far as the question and is then discarded, which adds
        // a line before the error. That case ends with 3 + 4 = 7 lines, the refused one with 3 + 2
        // = 5.
        if (!c.SignedByStranger)
            lines.push_back(Dialog->FTexts[4]);
        lines.push_back(c.Failure);
        lines.push_back("Internet update failed");
        if (!c.SignedByStranger)
            lines.push_back("Close this window and open it again to try once more");
        ASSERT_TRUE(WaitForLines(lines.size())) << Lines();
        EXPECT_EQ(StatusLines(*Dialog), lines);
        // A refused package never leads to a question; the other fails only after OK was given.
        EXPECT_EQ(Prompts.size(), c.SignedByStranger ? 0u : 1u);
        EXPECT_EQ(Dialog->pbDownload->value(), 0);
        // A refused download may be asked again; a staged package that could not be applied
        // is gone, and the button says so by being off.
        EXPECT_EQ(Dialog->btnUpdate->isEnabled(), c.SignedByStranger);
        if (c.SignedByStranger) {
            // A second try runs into the same signature and adds the same two lines, so the list
            // grows from 5 to 7.
            Dialog->btnUpdate->click();
            lines.push_back(c.Failure);
            lines.push_back("Internet update failed");
            ASSERT_TRUE(WaitForLines(lines.size())) << Lines();
            EXPECT_EQ(StatusLines(*Dialog), lines);
        }
        EXPECT_TRUE(Dialog->isVisible());
        EXPECT_FALSE(fs::exists(Site.NewProgram()));
        // The library of the package must not be left behind either, not just the new program.
        EXPECT_FALSE(fs::exists(Site.ProgramDir() + "/libnew.so"));
        Dialog->btnClose->click();
        EXPECT_FALSE(Dialog->isVisible());
    }
}

TEST_F(VeltrixUpdateDialogTest, AnUpdateAskedAgainWhileTheFailureIsToldIsNotLost)
{
    const std::string failure = "Error: The signature of the update package VeltrixPKG.zip does not match";
    Site.PublishRelease(TProgramUpdateSite::NewerRelease, TProgramUpdateSite::Package(), Site.MakeKeyPair("stranger"));
    DownloadNewer();
    // The failure text is handed over while the download thread waits for it: asking again at
    // that moment is the earliest a click can come.
    int askedAgain = 0;
    // The handler runs while the row is being inserted, which puts the new request inside the
    // dialog's handling of the failure. Passing the dialog as context ends the connection with it.
    QObject::connect(Dialog->lbStatus->model(), &QAbstractItemModel::rowsInserted, Dialog.get(),
                     [&](const QModelIndex&, int first, int) {
                         // The count goes up only for the failure line, because && skips it
                         // otherwise. The first match starts another download; the second is
                         // merely counted, so the test ends after two tries.
                         if (Dialog->lbStatus->item(first)->text().toStdString() == failure && askedAgain++ == 0)
                             Dialog->FWebUpdate->StartDownload();
                     });
    std::vector<std::string> lines = Offered();
    // Both tries must report in full, which makes 3 + 2 * 2 = 7 lines; a lost request would stop
    // at 5.
    for (int attempt = 0; attempt < 2; ++attempt) {
        lines.push_back(failure);
        lines.push_back("Internet update failed");
    }
    ASSERT_TRUE(WaitForLines(lines.size())) << Lines();
    EXPECT_EQ(StatusLines(*Dialog), lines);
    EXPECT_EQ(askedAgain, 2);
}

TEST_F(VeltrixUpdateDialogTest, AFetchThatFailsEndsWithItsReasonInView)
{
    // Nothing is published: every attempt gets 404, and the list outgrows its box.
    Show();
    // Waits for the closing text instead of a number of lines, as the failed attempts add lines of
    // their own.
    ASSERT_TRUE(WaitUntil([&] { return !StatusLines(*Dialog).empty() && StatusLines(*Dialog).back() == "Internet update failed"; },
                          RunBoundMs))
        << Lines();
    const std::vector<std::string> lines = StatusLines(*Dialog);
    // The closing text is at index 22, so the reason stands just before it at 21.
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[21], "Error: The release information could not be read: the server answered 404");
    QListWidget& list = *Dialog->lbStatus;
    // The rectangle is relative to the visible part of the list: a top below 0 or a bottom past
    // its height would mean that the line is cut off.
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    // Only the height counts: the reason may be wider than the box.
    EXPECT_TRUE(last.top() >= 0 && last.bottom() < list.viewport()->height())
        << "the last line is scrolled into view: item at " << last.y() << "+" << last.height() << ", view "
        << list.viewport()->height() << ", bar " << list.verticalScrollBar()->value() << " of "
        << list.verticalScrollBar()->maximum();
}

TEST_F(VeltrixUpdateDialogTest, ASecondShowingEndsThePreviousThreadBeforeItsOwnStarts)
{
    Site.PublishRelease();
    std::vector<bool> previousGone;
    Dialog = std::make_unique<vx::TfrmVeltrixUpdate>(nullptr, [&] {
        // Runs at each showing, not during construction, when Dialog would still be null. It notes
        // whether the former update object is already gone at that moment.
        previousGone.push_back(Dialog->FWebUpdate == nullptr);
        // The first showing's request stalls in the middle of the answer.
        return Site.Settings(previousGone.size() == 1 ? "stall/" : "");
    }, Version(false));
    Dialog->show();
    // Hiding before the request has reached the server would not test a thread that is caught in
    // the middle of an answer.
    ASSERT_TRUE(WaitUntil([&] { return Site.Requested("/stall/software/Veltrix/releaseinfoA.txt"); }, RunBoundMs));
    Dialog->hide();
    Dialog->show();
    ASSERT_TRUE(WaitForLines(3)) << Lines();
    // One entry for each showing: the first had no thread before it, and the second found the
    // stalled one already removed.
    EXPECT_EQ(previousGone, (std::vector<bool>{true, true}));
    // The list holds the second showing's lines alone; nothing of the stalled first run is left or
    // added later.
    EXPECT_EQ(StatusLines(*Dialog), Offered());
    const std::vector<std::string> requests = Site.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the request line.
    EXPECT_EQ(requests[0].rfind("GET /stall/software/Veltrix/releaseinfoA.txt ", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1].rfind("GET /software/Veltrix/releaseinfoA.txt ", 0), 0u) << requests[1];
}

} // namespace
} // namespace vxtest
