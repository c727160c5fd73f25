// The motor commands and the Tests tab against the simulated motor, and the register I/O
// tool's hand-over of the port.
#include "SessionKit.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "link/TestThread.h"
#include "platform/qt/SettingsStore.h"

#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace vxtest;

namespace {

// Drives the window against a simulated motor on COM1 and judges it by the frames on the line and
// by the window's own state. Online starts the session, waits until commands are taken and stores
// the line that Since reads, so it has to run before Since. Tests that look at traffic note the
// number of recorded frames as a mark, act, and then count only what came after it. Work done on
// other threads is waited for with a time limit.
class SessionCommandsTest : public TSessionFixture {
protected:
    std::shared_ptr<vxsim::TSimMotor> Online(int family)
    {
        vxsim::TSimLine& line = MotorOn(1, family);
        Line = &line;
        std::shared_ptr<vxsim::TSimMotor> motor = line.Motor();
        // The steppers carry their program module, which Save in motor stops first.
        if (family == 1 || family == 17)
            vxsim::TSimProgramModule::Install(*motor, family);
        Start();
        EXPECT_TRUE(WaitOnline());
        EXPECT_TRUE(WaitUntil([&] { return Window->FMotorFamily == family; }, 20000));
        // Commands are taken once the initial reads are through.
        EXPECT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); }, 30000));
        return motor;
    }
    // The frames of one command received since the mark.
    std::vector<vxsim::TSimFrame> Since(std::size_t mark, std::uint8_t command) const
    {
        std::vector<vxsim::TSimFrame> out;
        // A copy of the record: the loop's bound and its elements come from the same state even if
        // further frames arrive meanwhile.
        const auto frames = Line->Frames();
        for (std::size_t i = mark; i < frames.size(); ++i)
            if (frames[i].Command == command)
                out.push_back(frames[i]);
        return out;
    }
    vxsim::TSimLine* Line = nullptr;
};

TEST_F(SessionCommandsTest, SaveInMotorOnFamily17ReachesTheMotorInOrder)
{
    Online(17);
    const std::size_t mark = Line->Frames().size();
    Window->Saveinmotor1Click();
    // V is the last frame looked for, so once it is there the writes before it are recorded too. A
    // timeout is only noted, so that the comparison below still shows how far the sequence got.
    const bool saved = WaitUntil([&] { return !Since(mark, 'V').empty(); }, 20000);
    const auto frames = Line->Frames();
    std::vector<std::string> seen;
    for (std::size_t i = mark; i < frames.size(); ++i) {
        const vxsim::TSimFrame& f = frames[i];
        // Params[1] is the register and Params[2] the length, so shorter frames are passed over.
        // Register 2 with two value bytes becomes "R2/2".
        if (f.Command == 'R' && f.Params.size() >= 3) {
            seen.push_back("R" + std::to_string(f.Params[1]) + "/" + std::to_string(f.Params[2]));
        } else if (f.Command == 'V') {
            seen.push_back("V");
            break;  // the link's save sequence goes on from here
        }
    }
    // Register and length of each write: 3 and 10 carry no value bytes.
    const std::vector<std::string> expected{"R2/2", "R2/2", "R3/0", "R10/0", "V"};
    EXPECT_TRUE(saved);
    EXPECT_EQ(seen, expected);
}

TEST_F(SessionCommandsTest, TestsTabAlternatesRegister43AndStopsOnALostMotor)
{
    auto motor = Online(0);
    // The wait for in position is on after a start, as the delay test below checks, so the motor
    // reports the bit before the alternation begins.
    motor->SetRegister(35, 0x10);  // in position
    const std::size_t mark = Line->Frames().size();
    // Scans again from the mark at each call, so the list grows as the test runs. Params[3] is the
    // first value byte.
    auto writesOf43 = [&] {
        std::vector<int> values;
        for (const vxsim::TSimFrame& f : Since(mark, 'R'))
            if (f.Params.size() >= 4 && f.Params[1] == 43)
                values.push_back(f.Params[3]);
        return values;
    };
    Window->btnStartStop->click();
    EXPECT_EQ(Window->btnStartStop->text(), "Stop");
    // Four writes make two full rounds, 1, 2, 1, 2. The assertion also keeps the loop below from
    // passing on an empty list.
    ASSERT_TRUE(WaitUntil([&] { return writesOf43().size() >= 4; }, 30000));
    const std::vector<int> values = writesOf43();
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], i % 2 == 0 ? 1 : 2) << i;

    motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    EXPECT_FALSE(Window->FTestRunning);
    EXPECT_EQ(Window->btnStartStop->text(), "Start");
    // The thread may finish its step after the window has already reset the button, so its idling
    // is waited for separately.
    EXPECT_TRUE(WaitUntil([&] { return Window->TestThread()->Idle(); }, 10000));
}

TEST_F(SessionCommandsTest, CtrlMWithoutTheToolLeavesTheLinkRunning)
{
    Online(0);
    Window->FormKeyDown(Qt::Key_Control);
    Window->FormKeyUp(Qt::Key_M);
    Window->FormKeyUp(Qt::Key_T);
    const std::size_t mark = Line->Frames().size();
    // The count is a total, not an increase: with 200 frames at the mark it waits for 205. Frames
    // after the key presses show that the link still polls.
    ASSERT_TRUE(Line->WaitForFrames(mark + 5, 20000));
    EXPECT_TRUE(Window->FOnline);
    EXPECT_NE(Window->Link()->FState.load(), vx::csIdle);
    EXPECT_FALSE(std::filesystem::exists(Config.Path() / "Halvex" / "Quillet.conf"));
}

TEST_F(SessionCommandsTest, RegisterToolTakesThePortWhileItRunsAndTheLinkComesBack)
{
    Online(0);
    TTempDir toolDir;
    const std::string tool = (toolDir.Path() / "pelmor").string();
    const std::string release = (toolDir.Path() / "release").string();
    {
        // The script uses relative names, so "started" appears in toolDir only if the tool is run
        // in its own folder. Its 600 rounds of 0.05 s end it after some 30 s. The enclosing block
        // closes the stream first, since a file still open for writing may not be executable.
        std::ofstream script(tool);
        // The tool notes its folder and ends once the test lets it (bounded in any case).
        script << "#!/bin/sh\npwd > started\ni=0\nwhile [ ! -f release ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n";
    }
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Window->Registry()->WriteText("RegisterToolPath", tool);

    bool sawRunning = false, sawPaused = false, guiAlive = false;
    int storedPort = -1;
    QTimer poll;
    poll.setInterval(20);
    // The key release below returns only when the tool has ended, so the checks made while it runs
    // sit in this timer. That it fires at all shows that events are still handled.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        guiAlive = true;
        if (!Window->RegisterToolRunning() || !std::filesystem::exists(toolDir.Path() / "started"))
            return;
        sawRunning = true;
        sawPaused = Window->Link()->FState == vx::csIdle && !Window->FOnline;
        vx::TSettingsStore quillet("Software\\Halvex\\Quillet");
        quillet.ReadInt("ComPort", storedPort);
        // Ends the script's loop, and with it the blocked key release, only after the paused link
        // and the stored port have been noted.
        std::ofstream(release) << "go";
        poll.stop();
    });
    poll.start();
    Window->FormKeyDown(Qt::Key_Control);
    Window->FormKeyUp(Qt::Key_M);
    EXPECT_TRUE(guiAlive);
    EXPECT_TRUE(sawRunning);
    EXPECT_TRUE(sawPaused);
    EXPECT_EQ(storedPort, 0);  // COM1
    EXPECT_FALSE(Window->RegisterToolRunning());
    EXPECT_TRUE(WaitOnline(30000));
}

TEST_F(SessionCommandsTest, TestDelaysFollowTheUpDownsAndTheirEdits)
{
    SilentOn(1);
    Start();
    vx::TTestThread& thread = *Window->TestThread();
    EXPECT_EQ(thread.FDelay1.load(), 0);
    EXPECT_EQ(thread.FDelay2.load(), 0);
    EXPECT_TRUE(thread.FWaitInPosition.load());
    Window->udDelay1->stepUp();
    EXPECT_EQ(Window->edDelay1->text(), "100");
    EXPECT_EQ(thread.FDelay1.load(), 100);
    // Setting the text is enough: the thread takes the new delay without a confirming key.
    Window->edDelay2->setText("2500");
    EXPECT_EQ(thread.FDelay2.load(), 2500);
    Window->edDelay2->setText("25x");  // not a number: ignored
    EXPECT_EQ(thread.FDelay2.load(), 2500);
    // The spin box cuts the value to its maximum of 5000, and the thread gets the cut value.
    Window->udDelay1->setValue(9000);
    EXPECT_EQ(Window->udDelay1->value(), 5000);
    EXPECT_EQ(thread.FDelay1.load(), 5000);
    Window->cbWaitForInPosition->setChecked(false);
    EXPECT_FALSE(thread.FWaitInPosition.load());
}

} // namespace
