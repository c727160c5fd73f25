// Whole runs of the firmware dialog against the simulated boot loader: to "Done", aborted,
// refused before anything is sent, started at once, and an earlier run's late messages.
#include "FirmwareUpdateFixture.h"

#include "WaitUntil.h"
#include "platform/WindowMessages.h"
#include "update/VoxLoad.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

using namespace vxtest;

class FirmwareRunTest : public FirmwareUpdateTest {
protected:
    // The speed equals the one the fixture gave SetPort; a test that changes one has to change the
    // other.
    void SimInBoot() { FBoot = vxsim::TSimBootLoader::Install(*FLine, 0, 57600); }
    // Start and Exit enabled with Abort disabled is the state between runs. All three are checked,
    // so a run that restores only some of its buttons does not count as idle.
    bool Idle() const { return FDialog->btnStart->isEnabled() && FDialog->btnExit->isEnabled() && !FDialog->btnAbort->isEnabled(); }
};

// Follows one run from the click to the question at Exit: the labels, buttons and timer while it
// runs, the same again after "Done", and then the flags that Exit leaves behind.
TEST_F(FirmwareRunTest, AMotorFileRunsToDoneAndExitAsksAboutTheProgram)
{
    SimInBoot();
    // Read from the file here: once started, the loader thread takes records out of its own copy.
    vx::TVoxLoadCore file;
    file.LoadFile(Write("motor.vaf", MotorFile(0x0085)));
    const std::string description = file.GetDescription();
    // Had the file fallen back to this text, the label comparisons below would hold without
    // showing that the description was read.
    ASSERT_NE(description, "No description");
    Show();
    ASSERT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
    StartRow(0);
    ASSERT_NE(FDialog->Loader(), nullptr);
    EXPECT_EQ(FDialog->lblLoadVersion->text().toStdString(), description);
    EXPECT_FALSE(FDialog->btnStart->isEnabled());
    EXPECT_TRUE(FDialog->btnAbort->isEnabled());
    EXPECT_TRUE(FDialog->Timer1->isActive());
    EXPECT_EQ(FDialog->Timer1->interval(), 3000);

    ASSERT_TRUE(WaitForStatus("Done"));
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(FDialog->FUpdated);
    EXPECT_FALSE(FDialog->Timer1->isActive());
    EXPECT_EQ(FDialog->lblCurVersion->text().toStdString(), description);
    EXPECT_EQ(FDialog->lblCurVersion->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(FDialog->lblLoadVersion->text().isEmpty());
    // Version word 0x0085 is held as the decimal number 805.
    EXPECT_EQ(FDialog->FMotorVersion, 805);
    EXPECT_EQ(FBoot->Blocks().size(), 4u) << "the line test and three blocks";
    EXPECT_FALSE(FDialog->Loader()->Port().IsOpen()) << "the port is closed after the run";
    EXPECT_TRUE(FPrompts.empty());

    // The box appears only when there is a program to ask about; with target 0 and FProgramEmpty
    // true, Exit asks nothing, as the next test shows.
    FDialog->FProgramEmpty = false;
    FAnswers = {true};
    FDialog->btnExit->click();
    EXPECT_EQ(PromptTexts(), (std::vector<std::string>{FDialog->FTexts[27]}));
    EXPECT_EQ(FPrompts[0].Caption, "Warning");
    EXPECT_TRUE(FDialog->FClearProgram);
    EXPECT_EQ(FDialog->Loader(), nullptr);
}

// No run takes place here: the fields a finished run would leave are set by hand and the click
// handler is called directly. FAnswers stays empty, so each box is answered with true.
TEST_F(FirmwareRunTest, ExitAfterAnUpdateAsksWhatTheTargetNeeds)
{
    // Each case is the target, whether the program is empty, and the indexes into FTexts of the
    // boxes expected. Target 10 asks text 25 and sets FResetModule, 4 and 8 ask 28 and 27 and set
    // FClearProgram, and the others ask nothing.
    const std::tuple<int, bool, std::vector<int>> cases[] = {
        {10, false, {25}}, {4, false, {28}}, {0, true, {}}, {8, false, {27}}, {2, false, {}},
    };
    for (const auto& [target, programEmpty, asked] : cases) {
        SCOPED_TRACE(target);
        FPrompts.clear();
        FDialog->FUpdated = true;
        FDialog->FSelectedTarget = target;
        FDialog->FProgramEmpty = programEmpty;
        // One dialog serves all the cases, so a flag set by the case before would otherwise pass
        // for the result of this one.
        FDialog->FResetModule = FDialog->FClearProgram = false;
        FDialog->btnExitClick();
        std::vector<std::string> expected;
        for (int entry : asked)
            expected.push_back(FDialog->FTexts[static_cast<std::size_t>(entry)]);
        EXPECT_EQ(PromptTexts(), expected);
        EXPECT_EQ(FDialog->FResetModule, target == 10);
        EXPECT_EQ(FDialog->FClearProgram, !asked.empty() && target != 10);
    }
}

TEST_F(FirmwareRunTest, AbortDuringTheBlocksStopsTheRunAndStartRunsAgain)
{
    SimInBoot();
    // The delay stretches the run so that Abort lands while blocks are still going out; without it
    // the run could reach "Done" first.
    FBoot->SetBlockStatusDelay(150);
    Write("motor.vaf", MotorFile(0x0085));
    Show();
    StartRow(0);
    // The line test counts as a block too, so two blocks mean that the first block of the file has
    // reached the simulator and two more are still to come.
    ASSERT_TRUE(FBoot->WaitForBlocks(2, 30000));
    FDialog->btnAbort->click();
    // The loader is already gone when the click returns, with no events processed in between. The
    // frame count taken below is therefore the final one, although the last status is shown only
    // later.
    EXPECT_EQ(FDialog->Loader(), nullptr);
    EXPECT_TRUE(Idle());
    EXPECT_TRUE(FDialog->lblCurVersion->text().isEmpty());
    EXPECT_TRUE(FDialog->lblLoadVersion->text().isEmpty());
    const std::size_t framesAtEnd = FBoot->Frames().size();
    ASSERT_TRUE(WaitForStatus("Aborted!", 10000)) << "the ended run's last status";
    EXPECT_EQ(FBoot->Frames().size(), framesAtEnd) << "nothing after the loader ended";
    EXPECT_FALSE(FDialog->FUpdated);

    // Timer1 firing after Abort requests nothing of anyone.
    FDialog->Timer1Timer();
    EXPECT_EQ(FDialog->Loader(), nullptr);

    // The aborted block's statuses still come: a start before them would take one for the
    // answer to its line test.
    ASSERT_TRUE(FLine->WaitForRepliesWritten(10000));
    FBoot->SetBlockStatusDelay(0);
    StartRow(0);
    ASSERT_TRUE(WaitForStatus("Done"));
    EXPECT_TRUE(FDialog->FUpdated);
}

// Each container has to be turned down when Start loads it, with the error shown in
// lblLoadVersion, no loader left behind and the buttons back to idle.
TEST_F(FirmwareRunTest, ContainersThatCannotRunAreRefusedBeforeAnythingIsSent)
{
    SimInBoot();
    TContainerBuilder kindNine = MotorFile(0x0085, 1, 0, 9);
    TContainerBuilder twoHeaders = MotorFile(0x0085, 1);
    // The second header differs from the first in version word, 0x0086 against 0x0085, and in
    // description.
    twoHeaders.Header({.LoaderKind = 0, .Target = 0, .VersionWord = 0x0086, .Description = "Other firmware"});
    TContainerBuilder headerOnly;
    headerOnly.Header({.LoaderKind = 0, .Target = 0, .VersionWord = 0x0085, .Description = "Motor firmware"});
    const std::pair<const char*, TContainerBuilder> cases[] = {
        {"no AA 55", TContainerBuilder().Append({0x12, 0x34, 0x56, 0x78})},
        {"kind 9", kindNine},
        {"two headers that differ", twoHeaders},
        {"nothing to write", headerOnly},
    };
    FDialog->FMotorFamily = 0;
    for (const auto& [name, container] : cases) {
        SCOPED_TRACE(name);
        // A good file fills the list, and only then is it overwritten under the same name. The row
        // thus exists whatever the list makes of a bad container, and the refusal must come from
        // Start.
        Write("bad.vaf", MotorFile(0x0085, 1));
        FDialog->cbShowAll->setChecked(true);
        FDialog->RefreshFileList();
        ASSERT_EQ(FDialog->lvFiles->topLevelItemCount(), 1);
        Write("bad.vaf", container);
        FPrompts.clear();
        StartRow(0);
        EXPECT_EQ(FDialog->lblLoadVersion->text().toStdString(), "Error loading firmware file");
        EXPECT_EQ(FDialog->Loader(), nullptr);
        EXPECT_TRUE(Idle());
    }
    // Checked once after the loop, so it covers all four cases.
    EXPECT_TRUE(FBoot->WireLog().empty()) << "nothing reached the simulator";
}

TEST_F(FirmwareRunTest, APortThatDoesNotOpenShowsItsText)
{
    Write("motor.vaf", MotorFile(0x0085));
    // The fixture maps only DialogComPort, 9, to the pseudo-terminal, so port 200 leads to no
    // simulator.
    FDialog->SetPort(200, 57600);
    Show();
    StartRow(0);
    EXPECT_EQ(FDialog->lblLoadVersion->text().toStdString(), "Error opening serial port");
    EXPECT_EQ(FDialog->Loader(), nullptr);
    EXPECT_TRUE(Idle());
}

// With FAutoStart set, showing the dialog starts the run itself, so StartRow is not called. The
// first Show meets an empty folder and must leave the dialog idle.
TEST_F(FirmwareRunTest, StartAtOnceTakesTheFirstRowOrNothing)
{
    FDialog->FAutoStart = true;
    Show();
    EXPECT_EQ(FDialog->Loader(), nullptr);
    EXPECT_TRUE(Idle());
    // Hidden first, so that the second Show is a real show event and looks at the folder again,
    // now with a file in it.
    FDialog->hide();

    SimInBoot();
    Write("motor.vaf", MotorFile(0x0085));
    Show();
    ASSERT_NE(FDialog->Loader(), nullptr);
    EXPECT_TRUE(WaitForStatus("Done"));
}

// Messages carry the id of the run that sent them. A status posted under the aborted run's id must
// change neither the label nor the buttons of the run that followed.
TEST_F(FirmwareRunTest, ALateFailureOfAnEarlierRunLeavesTheNewRunRunning)
{
    SimInBoot();
    FBoot->SetBlockStatusDelay(150);
    Write("motor.vaf", MotorFile(0x0085));
    Show();
    StartRow(0);
    ASSERT_NE(FDialog->Loader(), nullptr);
    // Read before Abort, which destroys the loader and its id with it.
    const std::uint64_t earlier = FDialog->Loader()->RunId();
    FDialog->btnAbort->click();
    StartRow(0);
    ASSERT_NE(FDialog->Loader(), nullptr);
    const std::uint64_t current = FDialog->Loader()->RunId();
    ASSERT_NE(current, earlier);

    vx::PostMessage(FDialog->MessageWindow(), vx::WM_VX_FWSTATUS, 9, 0, vx::MakePayload(vx::SFirmwareRun{earlier}));
    const std::size_t blocksBefore = FBoot->Blocks().size();
    // Waiting processes events, so the stale message is handled meanwhile, and two further blocks
    // show that the new run outlived it. The delay keeps the run from finishing before the checks
    // below.
    ASSERT_TRUE(WaitUntil([&] { return FBoot->Blocks().size() >= blocksBefore + 2; }, 30000)) << "the new run goes on";
    EXPECT_FALSE(Idle());
    EXPECT_NE(StatusLabel(), "Failed!");
    EXPECT_TRUE(FPrompts.empty()) << "no error log of either run";
    FBoot->SetBlockStatusDelay(0);
    EXPECT_TRUE(WaitForStatus("Done"));
}

// With the bursts unanswered, the run can only get going through the request that Timer1 sends.
// The interval tells the phases apart: 3000 ms until the first request, 2000 ms from then on.
TEST_F(FirmwareRunTest, TheRs485RequestComesAtThreeSecondsAndThenEveryTwo)
{
    // A motor silent to the bursts, which only the RS485 start request gets through to.
    FBoot = vxsim::TSimBootLoader::InstallInFirmware(*FLine, 0, 19200);
    vxsim::TSimBootFaults faults;
    faults.NoBurstAnswer = true;
    FBoot->SetFaults(faults);
    FDialog->SetPort(DialogComPort, 19200);
    Write("motor.vaf", MotorFile(0x0085));
    Show();
    StartRow(0);
    EXPECT_EQ(FDialog->Timer1->interval(), 3000);
    ASSERT_TRUE(WaitUntil([&] { return FDialog->Timer1->interval() == 2000; }, 10000)) << "the first request";
    // Twice the default time, since this run begins with seconds of waiting and goes at 19200
    // instead of 57600.
    ASSERT_TRUE(WaitForStatus("Done", 120000));
    EXPECT_FALSE(FDialog->Timer1->isActive());
    EXPECT_EQ(FBoot->SyncReplies(), 0) << "the way in was the RS485 start";
}

} // namespace
