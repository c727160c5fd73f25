// The sweep after a connect: exactly the requests of each family group, in order.
#include "MainWindowTestKit.h"
#include "platform/WindowMessages.h"

#include <algorithm>

using namespace vx;
using namespace vxtest;

namespace {

// Sweep records what one family's sweep queues, and the tests compare that with a list built by
// hand. The comparison covers order, widths and the unused fields, so an extra, missing or swapped
// request fails it.
class InitialReads : public TWindowFixture {
protected:
    std::vector<TQueueCall> Sweep(int family)
    {
        // The switch itself may queue calls, so they are taken and dropped before the sweep
        // starts. The fixed random number 65533 makes the session token 65533 % 65534 + 1 = 65534,
        // the value the stepper test expects in register 160.
        Switch(family);
        Queue.Take();
        Window->SetRandomSource([] { return 65533u; });
        Window->QueueInitialReads();
        return Queue.Take();
    }
    static TQueueCall Read(int reg, int width) { return {"read", reg, 0, width, -1, 255}; }
    // One read per register with controls, as the lists stand.
    std::vector<TQueueCall> ControlReads(int first, int last, int width32For) const
    {
        // Only a width32For of 0 forces 4 bytes; with another value the masks decide. One control
        // whose mask reaches above bit 15 makes the register's single read 4 bytes wide, even if
        // its other controls are narrow.
        std::vector<TQueueCall> reads;
        for (int reg = first; reg <= last; ++reg) {
            const auto& list = Window->RegisterControls(reg);
            if (list.empty())
                continue;
            bool wide = width32For == 0;
            for (const CParamControl* control : list)
                wide = wide || (control->Mask() & 0xFFFF0000u) != 0;
            reads.push_back(Read(reg, wide ? 4 : 2));
        }
        return reads;
    }
    static void Append(std::vector<TQueueCall>& to, const std::vector<TQueueCall>& calls)
    {
        to.insert(to.end(), calls.begin(), calls.end());
    }
};

} // namespace

TEST_F(InitialReads, SmallServo)
{
    const auto calls = Sweep(0);
    // For an image call the second field is the number of pages and the fourth the width; replace
    // and address stay 0, unlike in Read.
    std::vector<TQueueCall> expected = {{"image", 3, 0, 2}, Read(17, 2), Read(19, 2), Read(165, 4)};
    Append(expected, ControlReads(0, 255, 1));
    expected.push_back({"endimage"});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Editor.Resets, 1);
}

TEST_F(InitialReads, SmallServoWithAZekModuleUploadsWhateverTheOptionSays)
{
    Window->FModuleType = 4;
    Window->FUploadProgramOnConnect = false;
    const auto calls = Sweep(0);
    EXPECT_EQ(calls.back(), TQueueCall{"zek"});
}

TEST_F(InitialReads, BigServoReadsTheUpperRegistersAgainFromTheMotor)
{
    Display.EZek = true;
    Window->FOnline = true;
    const auto calls = Sweep(14);
    std::vector<TQueueCall> expected = {Read(237, 4), Read(205, 4), {"image", 7, 0, 4}, Read(17, 2), Read(19, 2),
                                        Read(165, 4)};
    Append(expected, ControlReads(0, 255, 1));
    expected.push_back({"endimage"});
    // The registers from 225 up come a second time after the image has ended. The table has rows
    // for 224 and 226, one on either side of that border, which the counts below check.
    Append(expected, ControlReads(225, 255, 1));
    EXPECT_EQ(calls, expected);
    // The program path waits for the motor's register 205, read after its 237.
    EXPECT_EQ(Display.Unlocks, 0);
    Send(WM_VX_REGVALUE, 205, 0x00010120);
    EXPECT_EQ(Queue.Take(), (std::vector<TQueueCall>{{"ezek"}}));
    // 226 twice, 224 once.
    int reads226 = 0, reads224 = 0;
    for (const auto& call : calls) {
        reads226 += call.Op == "read" && call.Reg == 226;
        reads224 += call.Op == "read" && call.Reg == 224;
    }
    EXPECT_EQ(reads226, 2);
    EXPECT_EQ(reads224, 1);
    EXPECT_EQ(Display.Unlocks, 1);
}

TEST_F(InitialReads, FamiliesSixAndNinetyFourReadRegister155)
{
    const auto calls = Sweep(6);
    // Stops the test before calls[5], the sixth request, is read from a shorter list.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[5], Read(155, 4));
}

TEST_F(InitialReads, SteppersWriteASessionTokenAndPollIt)
{
    struct TCase {
        int Family;
        int Width;
        std::vector<TQueueCall> Start;
    };
    const TCase cases[] = {
        {1, 2, {{"image", 3, 0, 2}, Read(154, 4), Read(156, 2), Read(157, 2), Read(165, 2), Read(99, 2), Read(159, 2)}},
        {17, 4, {{"image", 8, 0, 4}, Read(154, 4), Read(156, 4), Read(157, 4), Read(165, 4), Read(99, 4), Read(159, 4)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Family);
        // The fixture has no table for family -1, so the family of the case before is left before
        // the next sweep.
        Window->SwitchMotorFamily(-1);
        const auto calls = Sweep(c.Family);
        std::vector<TQueueCall> expected = c.Start;
        expected.push_back({"write", 160, 65534, c.Width, 0, 255});
        expected.push_back({"poll", 160, 0, c.Width, -1, 255});
        Append(expected, {Read(17, 2), Read(19, 2)});
        // Family 17 passes 0 and so expects 4-byte reads even for the 16-bit rows of its table;
        // family 1 lets the masks decide.
        Append(expected, ControlReads(0, 255, c.Family == 17 ? 0 : 1));
        expected.push_back({"endimage"});
        expected.push_back({"zek"});
        EXPECT_EQ(calls, expected);
        // The 16-bit control of register 30 is read with 4 bytes on family 17.
        const auto read30 = std::find(calls.begin(), calls.end(), Read(30, c.Family == 17 ? 4 : 2));
        EXPECT_NE(read30, calls.end());
    }
}

TEST_F(InitialReads, TheTokenIsNeverZeroNor65535)
{
    Switch(1);
    // The values lie around the wrap: 0 gives 1, 65533 gives 65534, 65534 gives 1 again, 65535
    // gives 2, and 0x7FFFFFFF leaves a remainder of 1 and gives 2.
    for (const std::uint32_t random : {0u, 1u, 65533u, 65534u, 65535u, 0x7FFFFFFFu}) {
        Window->SetRandomSource([random] { return random; });
        Window->QueueInitialReads();
        EXPECT_EQ(Window->FSessionToken, static_cast<int>(random % 65534u) + 1) << random;
        EXPECT_GE(Window->FSessionToken, 1);
        EXPECT_LE(Window->FSessionToken, 65534);
    }
}

TEST_F(InitialReads, APendingProgramClearErasesTheModulesProgramOnce)
{
    Window->FClearProgramPending = true;
    // The family stands above the low 14 bits: 14 << 14 is 0x38000.
    Send(WM_VX_LINK, lkIdentified, 0x38000 | 100);  // family 14
    EXPECT_FALSE(Window->FClearProgramPending);
    EXPECT_EQ(Editor.ModifiedClears, 1);
    EXPECT_EQ(Editor.ModuleProgramClears, 1);
    const auto writes = Queue.Of("write");
    // The write is looked for anywhere among the writes, because the same connect may queue others
    // around it.
    EXPECT_NE(std::find(writes.begin(), writes.end(), TQueueCall{"write", 211, 2, 4, 0, 255}), writes.end());
    Send(WM_VX_LINK, lkLost, 0);
    // The first connect used up the pending flag, so a second one after a lost link must leave the
    // count at 1.
    Send(WM_VX_LINK, lkIdentified, 0x38000 | 100);
    EXPECT_EQ(Editor.ModuleProgramClears, 1);
}
