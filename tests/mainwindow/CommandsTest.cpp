// The motor commands at the window: what each queues per family and firmware, and the boxes
// it asks first.
#include "MainWindowTestKit.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "link/ProgramModuleReply.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

using namespace vx;
using namespace vxtest;

namespace {

// At puts the window into a family and firmware with empty records; a test then triggers a command
// and compares the queued calls in order. The short helpers build the expected calls.
class CommandsTest : public TWindowFixture {
protected:
    void At(int family, int firmware)
    {
        Switch(family);
        // Set directly after the switch, so that nothing the switch does can replace the numbers
        // under test.
        Window->FMotorFamily = family;
        Window->FFirmwareVersion = firmware;
        Queue.Calls.clear();
        OtherMessages.clear();
        Boxes.Shown.clear();
    }
    // The module program's stop commands (WM_VX_STOPPROGRAM), taken out of the queue's calls.
    int StopPrograms()
    {
        const auto isStop = [](const TQueueCall& c) { return c.Op == "zekcommand" && c.Reg == psStop; };
        const auto n = static_cast<int>(std::count_if(Queue.Calls.begin(), Queue.Calls.end(), isStop));
        // The stops are removed as well as counted, so the lists compared afterwards hold just the
        // remaining calls. A second call would return 0, and the place of the stops among the
        // other calls is not checked.
        std::erase_if(Queue.Calls, isStop);
        return n;
    }
    static TQueueCall W(int reg, int value, int width) { return {"write", reg, value, width, 0, 255}; }
    // The read of register 36 that follows a write of its command bits.
    static TQueueCall ReadBack36(int width) { return {"read", 36, 0, width, -1, 255}; }
    static TQueueCall C(int code) { return {"command", 0, code, 0, 0, 255}; }
};

// Both the program stop and the passive mode go out twice before anything is saved. On this family
// registers 3 and 10 are then written with width 0, and the flash command comes last.
TEST_F(CommandsTest, SaveInMotorOnFamily17StopsTwiceThenWritesWidthZeroAndSaves)
{
    At(17, 0);
    Window->Saveinmotor1Click();
    EXPECT_EQ(StopPrograms(), 2);
    const std::vector<TQueueCall> expected{W(2, 0, 2), W(2, 0, 2), W(3, 0, 0), W(10, 0, 0), C(ccSaveInFlash)};
    EXPECT_EQ(Queue.Calls, expected);
}

TEST_F(CommandsTest, SaveInMotorOnOtherFamiliesWritesRegister3With4Bytes)
{
    At(0, 112);
    Window->FUnsavedInMotor = true;
    Window->tbSaveFlashClick();
    EXPECT_FALSE(Window->FUnsavedInMotor);
    EXPECT_EQ(StopPrograms(), 2);
    const std::vector<TQueueCall> expected{W(2, 0, 2), W(2, 0, 2), W(3, 0, 4), C(ccSaveInFlash)};
    EXPECT_EQ(Queue.Calls, expected);
}

// Warnings 0, 7 and 9 do not bring up the list, even with a count of 3; adding warning 3 does.
// Answer 3 cancels before anything is queued, the program stops included, and answer 5 lets the
// save go on.
TEST_F(CommandsTest, SaveInMotorWarningListOnlyForOtherWarningsAndAbortCancels)
{
    At(0, 112);
    int listShown = 0;
    int answer = 3;
    // The answer is captured by reference, so changing the variable later changes what the same
    // hook returns.
    Window->FSaveWarningList = [&] { ++listShown; return answer; };
    Window->FWarnings = {};
    Window->FWarnings[0] = Window->FWarnings[7] = Window->FWarnings[9] = true;
    Window->FWarningCount = 3;
    Window->Saveinmotor1Click();
    EXPECT_EQ(listShown, 0);
    EXPECT_EQ(Queue.Of("command").size(), 1u);

    Queue.Calls.clear();
    Window->FWarnings[3] = true;
    Window->FWarningCount = 4;
    Window->Saveinmotor1Click();
    EXPECT_EQ(listShown, 1);
    EXPECT_TRUE(Queue.Calls.empty());

    answer = 5;
    Window->Saveinmotor1Click();
    EXPECT_EQ(listShown, 2);
    EXPECT_EQ(Queue.Of("command").size(), 1u);
}

TEST_F(CommandsTest, SaveInMotorWaitForTheModuleProgramEndsWhenTheLinkGoesIdle)
{
    At(0, 112);
    Filter.State = 1;  // the module program never reports that it stopped
    Window->FOnline = true;
    // The timer can fire during the click just because the wait keeps handling events. The save is
    // still sent once the link is down.
    QTimer::singleShot(200, Window.get(), [this] { Window->FOnline = false; });
    Window->Saveinmotor1Click();
    EXPECT_FALSE(Window->FOnline);
    EXPECT_EQ(Queue.Of("command").size(), 1u);
}

// Here the link stays online and the state never changes, so the wait has to end by its own limit;
// without one this test would hang.
TEST_F(CommandsTest, SaveInMotorWaitForTheModuleProgramIsBounded)
{
    At(0, 112);
    Filter.State = 1;
    Window->FOnline = true;
    Window->Saveinmotor1Click();  // returns after the bound
    EXPECT_EQ(Queue.Of("command").size(), 1u);
}

// The limit lies between 10 and 11 and applies to the amount: 10 and -10 count as standing, 11 and
// -50 as moving.
TEST_F(CommandsTest, MovingTakesTheVelocityEitherWay)
{
    Switch(0);
    struct Case {
        int Velocity;
        bool Moving;
    };
    for (const Case c : {Case{0, false}, Case{10, false}, Case{-10, false}, Case{11, true}, Case{-50, true}}) {
        Report(11, c.Velocity);
        EXPECT_EQ(Window->MotorCountsAsMoving(), c.Moving) << c.Velocity;
    }
}

// With module type 52 the save takes the Ethernet path: one "ethsave" and one call of the apply
// hook in place of the flash command. At -200 the motor counts as moving, so the click has to wait
// until the timer reports 0; a test on the sign alone would miss this.
TEST_F(CommandsTest, SaveOverEthernetModuleRefusesWhileTheMotorTurnsBackwards)
{
    At(0, 112);
    Window->FModuleType = 52;
    Report(11, -200);
    int applied = 0;
    Window->FEthernetApplyAndSave = [&] { ++applied; };
    // The motor stands still after a while.
    QTimer::singleShot(300, Window.get(), [this] { Report(11, 0); });
    Window->Saveinmotor1Click();
    EXPECT_EQ(Queue.Of("ethsave").size(), 1u);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(Queue.Of("command").empty());
}

TEST_F(CommandsTest, ResetPositionOnFamily0ByFirmware)
{
    struct Case {
        int Firmware;
        std::vector<TQueueCall> Expected;
    };
    // From 112 the offset in 163 is written and register 36 becomes 0x1403, 2 bytes wide. At 111
    // registers 10 and 3 are cleared first and 36 becomes 0x403, 4 bytes wide. At 94 register 36
    // is not touched and register 8 is cleared instead.
    const std::vector<Case> cases{
        {112, {W(163, 0, 4), W(36, 0x1400 | 0x3, 2), ReadBack36(2), W(3, 0, 4)}},
        {111, {W(10, 0, 4), W(3, 0, 4), W(36, 0x400 | 0x3, 4), ReadBack36(2)}},
        {94, {W(10, 0, 4), W(8, 0, 4), W(3, 0, 4)}},
    };
    for (const Case& c : cases) {
        At(0, c.Firmware);
        // Gives the window the low bits 0x3, which the command word must carry along. The queue is
        // cleared afterwards, so that calls caused by the report do not count.
        Report(36, 0x3);
        Queue.Calls.clear();
        Window->Resetposition1Click();
        EXPECT_EQ(Queue.Calls, c.Expected) << c.Firmware;
    }
}

// The reset moves the offset by the actual position (register 10) on family 0 from firmware
// 112 and on the big servos without an absolute encoder.
TEST_F(CommandsTest, ResetPositionTakesTheActualPosition)
{
    // The row must be in the table before At switches the family, as the controls are made from it
    // there; without a control on register 10 no position would be held.
    for (int family : {0, 14})
        Tables[family].Pages.push_back(EditRow("Actual position", 10, 2, 1.0));
    struct Case {
        int Family, Firmware;
        std::vector<TQueueCall> Expected;
    };
    // A position of 1234 is written negated, into 163 on family 0 and into 4 on family 14.
    const std::vector<Case> cases{
        {0, 112, {W(163, -1234, 4), W(36, 0x1400 | 0x3, 2), ReadBack36(2), W(3, 0, 4)}},
        {14, 80, {W(4, -1234, 4), W(36, 0x140, 4), ReadBack36(2), W(3, 0, 4)}},  // no control holds 36 there
    };
    for (const Case& c : cases) {
        At(c.Family, c.Firmware);
        Report(10, 1234);
        Report(36, 0x3);
        Queue.Calls.clear();
        Window->Resetposition1Click();
        EXPECT_EQ(Queue.Calls, c.Expected) << c.Family;
    }
}

TEST_F(CommandsTest, ResetPositionOnFamily6BelowFirmware72IgnoresTheAbsoluteEncoder)
{
    At(6, 71);
    Queue.AbsEncoderFitted = true;
    Window->Resetposition1Click();
    ASSERT_EQ(Queue.Of("write").size(), 3u);
    EXPECT_EQ(Queue.Calls[0].Reg, 10);
    EXPECT_EQ(Queue.Calls[1].Reg, 3);
    EXPECT_EQ(Queue.Calls[2].Reg, 36);
    // Checks the one bit 0x40 and leaves the others open, as the rest of the word is not the
    // subject here.
    EXPECT_EQ(Queue.Calls[2].Value & 0x40, 0x40);
}

// Register 24 is written twice with different values, first 119 and then 316, after 144 was
// zeroed; the comparison fixes this order.
TEST_F(CommandsTest, ResetPositionOnFamily17WithEncoderType2)
{
    At(17, 0);
    Window->FEncoderType = 2;
    Window->Resetposition1Click();
    const std::vector<TQueueCall> expected{W(144, 0, 4), W(24, 119, 4), W(24, 316, 4)};
    EXPECT_EQ(Queue.Calls, expected);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "");
}

TEST_F(CommandsTest, ClearErrorsWithAPositionLimitError)
{
    struct Case {
        int Answer;
        int Written;
    };
    // The reported 0x0680 loses its bit 0x80 either way, leaving 0x0600. A yes adds 0x4000, which
    // makes 0x4600.
    for (const Case c : {Case{brYes, 0x4600}, Case{brNo, 0x0600}}) {
        At(0, 112);
        Report(35, 0x0680);
        Queue.Calls.clear();
        Boxes.Shown.clear();
        Boxes.Answer = c.Answer;
        Window->Clearerrors1Click();
        EXPECT_EQ(Boxes.Shown.size(), 1u);
        const std::vector<TQueueCall> expected{W(35, c.Written, 2)};
        EXPECT_EQ(Queue.Of("write"), expected);
    }
}

// The same 0x0680 brings no question on a stepper: both registers are simply written as zero.
TEST_F(CommandsTest, ClearErrorsOnSteppersAsksNothingAndClearsRegister36)
{
    At(1, 0);
    Report(35, 0x0680);
    Queue.Calls.clear();
    Window->Clearerrors1Click();
    EXPECT_TRUE(Boxes.Shown.empty());
    const std::vector<TQueueCall> expected{W(35, 0, 2), W(36, 0, 2)};
    EXPECT_EQ(Queue.Of("write"), expected);
}

// Firmware 79 gets the sync command before the reset, 80 gets safe mode instead. With module type
// 53 neither is queued, just the Ethernet reset, and the link code changes once the posted
// messages are handled.
TEST_F(CommandsTest, ResetMotorByFirmwareAndOverEthernet)
{
    At(0, 79);
    Window->Resetmotor1Click();
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{C(ccSync), C(ccResetMotor)}));
    At(0, 80);
    Window->Resetmotor1Click();
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{C(ccEnterSafeMode), C(ccResetMotor)}));
    At(0, 80);
    Window->FModuleType = 53;
    Window->Resetmotor1Click();
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{{"ethreset"}}));
    Drain();
    EXPECT_EQ(TfrmVeltrix::LastLinkCode, lkBusyReconnect);
}

TEST_F(CommandsTest, StopPostsStopProgramAndPassiveMode)
{
    At(0, 112);
    Window->tbStopClick();
    EXPECT_EQ(StopPrograms(), 1);
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{W(2, 0, 2)}));
}

// Firmware 80 is 0x50, which the text calls 5.0, so 79 is the last one refused. Cancel must leave
// the queue empty, the safe mode command included.
TEST_F(CommandsTest, LoadDefaultByFirmwareAndProgram)
{
    At(0, 79);
    Window->Loaddefault1Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "This features requires firmware version 5.0 or higher");
    EXPECT_TRUE(Queue.Calls.empty());

    At(0, 80);
    Boxes.Shown.clear();
    Boxes.Answer = brOk;
    Window->Loaddefault1Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "The factory default values will be restored in the motor.\n");
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{C(ccEnterSafeMode), C(ccLoadDefaults)}));

    At(0, 80);
    Boxes.Answer = brCancel;
    Window->Loaddefault1Click();
    EXPECT_TRUE(Queue.Calls.empty());
}

// On family 6 the selector opens online up to firmware 63 and is refused at 64, yet opens offline
// at the same 64. Family 17 leads to the analog filters instead.
TEST_F(CommandsTest, FilterSetupByFamilyFirmwareAndOnline)
{
    int selector = 0, analog = 0;
    Window->FShowFilterSelector = [&] { ++selector; };
    Window->FShowAnalogFilters = [&] { ++analog; };
    At(6, 63);
    Window->FOnline = true;
    Window->FilterselectorClick();
    EXPECT_EQ(selector, 1);
    At(6, 64);
    Window->FilterselectorClick();
    EXPECT_EQ(selector, 1);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Incorrect firmware");
    Window->FOnline = false;
    Window->FilterselectorClick();
    EXPECT_EQ(selector, 2);
    At(17, 0);
    Window->FilterselectorClick();
    EXPECT_EQ(analog, 1);
}

TEST_F(CommandsTest, TestsTabButtonAndPositionMode)
{
    At(0, 112);
    Window->btnStartStop->click();
    EXPECT_TRUE(Window->FTestRunning);
    EXPECT_EQ(Window->btnStartStop->text(), "Stop");
    Window->btnStartStop->click();
    EXPECT_FALSE(Window->FTestRunning);
    EXPECT_EQ(Window->btnStartStop->text(), "Start");
    Window->btnSetPositionMode->click();
    // The list covers everything since At, so it also shows that starting and stopping the test
    // queued nothing.
    EXPECT_EQ(Queue.Calls, (std::vector<TQueueCall>{W(2, 2, 2), W(37, 2, 2)}));
}

} // namespace
