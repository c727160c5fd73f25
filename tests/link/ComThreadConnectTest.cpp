// Start-up, identification and the connect-time handshakes of the protocol thread against the
// simulated motor on a pseudo-terminal.
#include "ComThreadFixture.h"
#include "LinkFixture.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;

namespace {

// Drives the protocol thread through its connect phase and judges it by three traces: the messages
// it posts to the recording target, its own state fields, and the command frames seen on the
// simulated line. Where a test shapes the motor's registers, it does so before starting the
// thread, because identification depends on what they hold. The target's handlers are part of the
// flow: they answer the save question and reset the failure count. Message counts cover the whole
// session, so waiting for a repeat means asking for a higher count.
struct TStartupCase {
    const char* Name;
    int Family;
    std::intptr_t Identified;  // the lParam of lkIdentified
};

class ComThreadStartup : public ::testing::TestWithParam<TStartupCase> {};

// Order is checked by comparing positions in the recorded list, so unrelated messages may lie
// between the expected ones without failing the test.
TEST_P(ComThreadStartup, ReportsLostThenCommOkThenTheIdentity)
{
    const auto& c = GetParam();
    TComSession session(c.Family);
    session.Start();
    ASSERT_TRUE(session.WaitForIdentified()) << c.Name;
    // The module info is posted right after the identity.
    ASSERT_TRUE(session.WaitFor([](const auto& all) {
        // If the identity were missing, this would be npos, and a search starting there finds
        // nothing, so the condition simply stays false.
        const std::size_t identified = IndexOf(all, 0, WM_VX_LINK, lkIdentified);
        return IndexOf(all, identified, WM_VX_MODULEINFO) != std::string::npos;
    }));
    const auto& all = session.Messages();
    const std::size_t lost = IndexOf(all, 0, WM_VX_LINK, lkLost, 1);
    const std::size_t ok = IndexOf(all, 0, WM_VX_STATUS, stCommOk);
    const std::size_t identified = IndexOf(all, 0, WM_VX_LINK, lkIdentified);
    ASSERT_NE(lost, std::string::npos);
    ASSERT_NE(ok, std::string::npos);
    EXPECT_LT(lost, ok);
    EXPECT_LT(ok, identified);
    EXPECT_EQ(all[identified].LParam, c.Identified) << c.Name;
    EXPECT_EQ(session.Thread->FIdentFamily.load(), c.Family) << c.Name;
    // The module info follows the identity, as a copy the handler owns.
    const std::size_t info = IndexOf(all, identified, WM_VX_MODULEINFO);
    ASSERT_NE(info, std::string::npos);
    EXPECT_TRUE(all[info].HadPayload);
    EXPECT_EQ(session.Thread->FState.load(), csRunQueue);
    // The zero error count must be announced exactly once during start-up; a repeated announcement
    // fails here just as a missing one does.
    EXPECT_EQ(CountOf(all, WM_VX_LINK, lkErrorCount, 0), 1u);
}

// The stepper 1 row expects only the low 16 bits of its identity, the same clearing that the
// identify cases below pin down with 0x34032 becoming 0x4032.
INSTANTIATE_TEST_SUITE_P(Families, ComThreadStartup,
                         ::testing::Values(TStartupCase{"small servo", 0, vxsim::SimIdentity::SmallServo},
                                           TStartupCase{"stepper 1", 1, vxsim::SimIdentity::Stepper1 & 0xFFFF},
                                           TStartupCase{"big servo 6", 6, vxsim::SimIdentity::BigServo6},
                                           TStartupCase{"big servo 14", 14, vxsim::SimIdentity::BigServo14},
                                           TStartupCase{"big servo 46", 46, vxsim::SimIdentity::BigServo46},
                                           TStartupCase{"big servo 70", 70, vxsim::SimIdentity::BigServo70},
                                           TStartupCase{"big servo 94", 94, vxsim::SimIdentity::BigServo94},
                                           TStartupCase{"stepper 17", 17, vxsim::SimIdentity::Stepper17}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "big servo 14" has to become "big_servo_14".
                             std::string name = info.param.Name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Preset, Identity and MotorType are the input: the preset fills the motor and the other two
// override single registers. The remaining fields are what the thread must make of them.
struct TIdentifyCase {
    const char* Name;
    int Preset;
    std::int32_t Identity;
    std::optional<std::int32_t> MotorType;  // register 151; nullopt: it does not answer
    int Family;
    std::intptr_t Identified;
    bool FirmwareWordPosted;
    bool InfoBlockRead;
};

class ComThreadIdentify : public ::testing::TestWithParam<TIdentifyCase> {};

TEST_P(ComThreadIdentify, DecodesTheFamily)
{
    const auto& c = GetParam();
    TComSession session(c.Preset);
    session.Motor().SetRegister(1, c.Identity);
    // A hook that returns false for register 151 leaves that read unanswered while the other
    // registers still reply, which differs from a register that answers with zero.
    if (c.MotorType)
        session.Motor().SetRegister(151, *c.MotorType);
    else
        session.Motor().SetReadHook([](vxsim::TSimMotor&, int reg, std::int64_t) { return reg != 151; });
    session.Start();
    ASSERT_TRUE(session.WaitForIdentified()) << c.Name;
    const auto& all = session.Messages();
    // The index needs no npos check, since the wait above has already established that an identity
    // was recorded.
    EXPECT_EQ(all[IndexOf(all, 0, WM_VX_LINK, lkIdentified)].LParam, c.Identified) << c.Name;
    EXPECT_EQ(session.Thread->FIdentFamily.load(), c.Family) << c.Name;
    const std::size_t firmware = IndexOf(all, 0, WM_VX_REGVALUE, 205);
    EXPECT_EQ(firmware != std::string::npos, c.FirmwareWordPosted) << c.Name;
    if (c.FirmwareWordPosted) {
        EXPECT_EQ(all[firmware].LParam, session.Motor().Register(205));
    }
    // Only whether the block was requested matters, not how many frames that took, so the count is
    // reduced to a yes or no before the comparison.
    EXPECT_EQ(FramesWith(*session.Line, ']') > 0, c.InfoBlockRead) << c.Name;
}

// In both servo rows the family equals the identity shifted right by 14 bits: 0x1808B gives 6 and
// 0x3808A gives 14. Their low bytes, 139 and 138, lie on either side of the limit for reading the
// information block. The steppers have bit 14 set and depend on register 151: 82 gives family 17,
// 65 cuts 0x34032 down to 0x4032, and no answer leaves the identity whole but still gives family
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComThreadIdentify,
    ::testing::Values(
        TIdentifyCase{"servo_0x1808B", 6, 0x0001808B, 0, 6, 0x1808B, true, true},
        TIdentifyCase{"servo_low_bits_below_139", 14, 0x0003808A, 0, 14, 0x3808A, true, false},
        TIdentifyCase{"stepper_151_is_82", 17, 0x00004050, 82, 17, 0x4050, false, false},
        TIdentifyCase{"stepper_151_is_65_clears_high_bits", 1, 0x00034032, 65, 1, 0x4032, false, false},
        TIdentifyCase{"stepper_151_unreadable_keeps_identity", 1, 0x00034032, std::nullopt, 1, 0x34032, false, false},
        TIdentifyCase{"no_bit_14_or_15", 0, 0x00000123, 0, 0, 0x123, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Type, Range and Turns are written into the motor's information block; an empty Posted means that
// no range message may appear.
struct TEncoderCase {
    const char* Name;
    std::int32_t Type, Range, Turns;
    std::optional<std::intptr_t> Posted;  // lParam of WM_VX_ENCODERRANGE
};

class ComThreadEncoderRange : public ::testing::TestWithParam<TEncoderCase> {};

TEST_P(ComThreadEncoderRange, FollowsTheInformationBlock)
{
    const auto& c = GetParam();
    TComSession session(6);
    // The block has to be in place before the start, because it is read during identification.
    vxsim::SetInfoBlock(session.Motor(), vxsim::InfoBlockBytes(c.Type, c.Range, c.Turns));
    session.Start();
    ASSERT_TRUE(session.WaitForIdentified());
    const auto& all = session.Messages();
    const std::size_t range = IndexOf(all, 0, WM_VX_ENCODERRANGE);
    // There is no further wait here, so the range message must already be recorded when the
    // identity arrives. The same comparison covers the case where none is expected.
    ASSERT_EQ(range != std::string::npos, c.Posted.has_value()) << c.Name;
    if (c.Posted) {
        EXPECT_EQ(all[range].WParam, c.Type);
        EXPECT_EQ(all[range].LParam, *c.Posted);
    }
}

// Type 1 posts half the range, 4096 / 2 = 2048. Type 2 also multiplies by the turns, 4096 * 10 / 2
// = 20480. Type 5 posts nothing, although its range and turns are filled in.
INSTANTIATE_TEST_SUITE_P(Blocks, ComThreadEncoderRange,
                         ::testing::Values(TEncoderCase{"type1", 1, 4096, 0, 2048},
                                           TEncoderCase{"type2_turns", 2, 4096, 10, 20480},
                                           TEncoderCase{"type5_nothing", 5, 4096, 10, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ComThreadConnect, BootLoaderIdentityIsOfferedOnceUntilALinkRequest)
{
    TComSession session(0);
    vxsim::ApplyBootLoader(session.Motor());
    session.Start();
    // Going through the unsigned 32-bit type keeps a set top bit from being sign-extended when the
    // pointer-sized integer is 64 bits wide; the comparison with the posted wParam would otherwise
    // fail.
    const auto boot = static_cast<std::intptr_t>(static_cast<std::uint32_t>(session.Motor().Register(1)));
    ASSERT_TRUE(session.WaitForMessage(WM_VX_CONNECTSTATE, boot, cnBootState));
    // Several more passes of the connect loop identify nothing and offer nothing again.
    const std::size_t reads = FramesWith(*session.Line, 'P');
    ASSERT_TRUE(session.Line->WaitForFrames(session.Line->Frames().size() + 3, 10000));
    // The check for a single offer means something only if the loop really went round again, so
    // three more read requests must be seen first.
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*session.Line, 'P') >= reads + 3; }, 10000));
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_CONNECTSTATE, boot, cnBootState), 1u);
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_LINK, lkIdentified), 0u);
    // A link request (the user retries) offers it again.
    session.Thread->SetAddress(255);
    // The count of 2 includes the offer made before the request.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_CONNECTSTATE, boot, cnBootState, 2));
}

// The target's answer to the question clears FModified and sets the state back to csConnect. The
// thread therefore connects a second time, now with nothing to save, and goes on to the identity.
TEST(ComThreadConnect, UnsavedChangesAskOnceAndIdentifyAfterTheAnswer)
{
    TComSession session(0);
    session.Thread->FModified = true;
    session.Thread->FAskedSave = false;
    session.Start();
    ASSERT_TRUE(session.WaitForIdentified());
    const auto& all = session.Messages();
    const std::size_t ask = IndexOf(all, 0, WM_VX_ASKSAVE, 0, 1);
    ASSERT_NE(ask, std::string::npos);
    EXPECT_LT(ask, IndexOf(all, 0, WM_VX_LINK, lkIdentified));
    EXPECT_EQ(CountOf(all, WM_VX_ASKSAVE), 1u);
    // cnConnected came (sent) before the question and again before the identity.
    EXPECT_EQ(CountOf(all, WM_VX_CONNECTSTATE, 0, cnConnected), 2u);
}

TEST(ComThreadConnect, AFailedOpenWaitsBeforeTheNextAttempt)
{
    TComSession session(0);
    TSwitchablePort port(*session.Line);
    session.Thread->SetPortAndBaud(TSwitchablePort::Number, SessionBaud);
    ASSERT_TRUE(session.StartAndIdentify());
    // The adapter is pulled: the link is lost and every open fails at once.
    port.Block(true);
    // Setting the state directly makes the thread reopen its port, which now maps to a path that
    // does not exist.
    session.Thread->FState = csConnect;
    ASSERT_TRUE(WaitUntil([&] { return session.Thread->FConnectFailures >= 1; }, 5000));
    // Timing starts from a failure already counted. The first of the next four may come almost at
    // once if the wait before it is nearly over, so only the three waits between them are certain:
    // 1500 ms, less some tolerance.
    const int start = session.Thread->FConnectFailures;
    TStopwatch watch;
    ASSERT_TRUE(WaitUntil([&] { return session.Thread->FConnectFailures >= start + 4; }, 10000));
    // Four more attempts take at least three waits of 500 ms.
    EXPECT_GE(watch.ElapsedMs(), 1400.0);
    port.Block(false);
    // The first identification is still in the record, so recovery shows as the second.
    ASSERT_TRUE(session.WaitForIdentified(2));
}

TEST(ComThreadConnect, TheThirtyFirstFailureInARowShowsTheSearch)
{
    TComSession session(0);
    TSwitchablePort port(*session.Line);
    session.Thread->SetPortAndBaud(TSwitchablePort::Number, SessionBaud);
    ASSERT_TRUE(session.StartAndIdentify());
    port.Block(true);
    // Starting at 28 leaves failures 29, 30 and 31 to happen for real. Counting from zero would
    // take about 30 waits of 500 ms, longer than the 10 seconds allowed below. The count is set
    // before the state so that the reconnect starts from it.
    session.Thread->FConnectFailures = 28;
    session.Thread->FState = csConnect;
    ASSERT_TRUE(session.WaitForMessage(WM_VX_CONNECTSTATE, 0, cnSearching, 1, 10000));
    // The main window's answer reset the count: the next failures show nothing yet.
    EXPECT_LT(session.Thread->FConnectFailures.load(), 30);
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_CONNECTSTATE, 0, cnSearching), 1u);
}

struct TReopenCase {
    const char* Name;
    void (*Reopen)(ComThread& thread);
};

// A long session against a peer that takes every frame at once (the unpaced simulator, as
// scripts/run starts it): the reopen that follows reaches the identification within a bound,
// not after the wire time of every request the session sent.
TEST(ComThreadConnect, AReopenAfterALongFastSessionIdentifiesWithinFiveSeconds)
{
    const TReopenCase cases[] = {
        {"a new port setting", [](ComThread& t) { t.SetPortAndBaud(SessionComPort, 4800); }},
        {"a restart (the Ethernet module's apply)", [](ComThread& t) { t.FState = csConnect; }},
    };
    for (const TReopenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TComSession session(0);
        // The session's constructor paces the line at 19200 baud; zero lifts that, so replies come
        // faster than the configured baud rate would allow.
        session.Line->SetPacingBaud(0);
        // At 4800 baud a read request is 19 ms of wire time; the simulator answers at once.
        session.Thread->SetPortAndBaud(SessionComPort, 4800);
        ASSERT_TRUE(session.StartAndIdentify());
        ASSERT_TRUE(session.Thread->QueueReadRegister(255, 5, -1, true, 2));
        const std::size_t start = FramesWith(*session.Line, mcReadRegister);
        // One queued read produces all these frames because it keeps repeating. At 19 ms each, 600
        // requests stand for about 11 seconds of wire time, so a reopen that waited for it would
        // overrun the 5 second bound.
        ASSERT_TRUE(WaitUntil([&] { return FramesWith(*session.Line, mcReadRegister) >= start + 600; }, 60000));
        const std::size_t identified = CountOf(session.Messages(), WM_VX_LINK, lkIdentified);
        c.Reopen(*session.Thread);
        // A non-fatal check lets the second way of reopening run even when the first one is too
        // slow.
        EXPECT_TRUE(session.WaitForIdentified(identified + 1, 5000));
    }
}

} // namespace
