// The frame primitives and the register frames, against the simulated motor on a
// pseudo-terminal and on TCP loopback.
#include "LinkFixture.h"
#include "WaitUntil.h"
#include "link/MotorFraming.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;
using vx::TMotorFraming;
using vx::TSerCom;
using vxsim::TSimFault;
using Bytes = std::vector<std::uint8_t>;

// The order of the members matters: Sim maps the COM port to the pseudo-terminal, Port refers to
// that number, and Frames works on Port. Port is opened last, when the mapping is in place.
// Destruction runs the other way, so the port goes before the simulated line.
struct TPtySession {
    TPtyMotor Sim;
    TSerCom Port{SimComPort, 19200, 8192, 0};
    TMotorFraming Frames{Port};
    TPtySession() { Port.Open(); }
};

TEST(MotorFrames, ARegisterReadHasItsExactBytesOnTheWireAndReturnsTheValue)
{
    TPtySession s;
    s.Sim.Motor().SetRegister(3, 0x01020304);
    // Starting at -1 shows that the read really filled in the register number from the reply.
    int replyRegister = -1;
    EXPECT_EQ(s.Frames.ReadRegister(1, 3, 4, &replyRegister), 0x01020304);
    EXPECT_EQ(replyRegister, 3);
    ASSERT_TRUE(s.Sim.Line->WaitForFrames(1, 2000));
    // The header 0x50 ('P') goes out three times without a complement. Address 1 and register 3
    // follow as the pairs 01 FE and 03 FC, then the end sync AA AA.
    EXPECT_EQ(s.Sim.Line->RawBytes(), (Bytes{0x50, 0x50, 0x50, 0x01, 0xFE, 0x03, 0xFC, 0xAA, 0xAA}));
    EXPECT_EQ(s.Port.RxCount(), 0u) << "the whole reply was consumed";
}

TEST(MotorFrames, ARegisterWriteHasItsExactBytesOnTheWireAndTakesTheAcknowledgement)
{
    TPtySession s;
    s.Frames.WriteRegister(255, 43, 0x1234, 2);
    ASSERT_TRUE(s.Sim.Line->WaitForFrames(1, 2000));
    // The pairs after the header are address 255 (FF 00), register 43 (2B D4), length 2 (02 FD)
    // and the value 0x1234, low byte first (34 CB, 12 ED).
    EXPECT_EQ(s.Sim.Line->RawBytes(), (Bytes{0x52, 0x52, 0x52, 0xFF, 0x00, 0x2B, 0xD4, 0x02, 0xFD, 0x34, 0xCB, 0x12,
                                             0xED, 0xAA, 0xAA}));
    EXPECT_EQ(s.Sim.Motor().Register(43), 0x1234);
    EXPECT_EQ(s.Port.RxCount(), 0u) << "the three acknowledgement bytes were consumed";
}

TEST(MotorFrames, ThirtyTwoBitWritesCarryFourValueBytesLeastSignificantFirst)
{
    TPtySession s;
    s.Frames.WriteRegister(1, 7, -2, 4);
    ASSERT_TRUE(s.Sim.Line->WaitForFrames(1, 2000));
    const auto frame = s.Sim.Line->Frames().at(0);
    // Params holds the bytes without their complements: address 1, register 7, length 4, then -2
    // as 0xFFFFFFFE from the low byte up.
    EXPECT_EQ(frame.Params, (Bytes{1, 7, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(s.Sim.Motor().Register(7), -2);
}

// --- The failure table -------------------------------------------------------------------

enum class TExchange { Read16, Read32, Write, Command, Identify };

// Runs one exchange with the motor at address 1. Writes and commands have no value to hand back
// and give 0, so for them success shows in the outcome's kind and not in its value.
int RunExchange(TMotorFraming& frames, TExchange exchange)
{
    switch (exchange) {
    case TExchange::Read16: return frames.ReadRegister(1, 3, 2);
    case TExchange::Read32: return frames.ReadRegister(1, 3, 4);
    case TExchange::Write: frames.WriteRegister(1, 3, 99, 2); return 0;
    case TExchange::Command: frames.SendCommand(1, vx::mcSync, true); return 0;
    case TExchange::Identify: return frames.ReadRegisterIdentify(1, 3, 4);
    }
    return 0;
}

// Kind, Code and Message are compared exactly, so a case must give 0 or an empty text where its
// failure kind carries none.
struct TFramingFailureCase {
    const char* Name;
    vxsim::TSimFaultPlan Fault;
    TExchange Exchange;
    TOutcome::TKind Kind;
    int Code;             // TSerErr code or thrown int
    const char* Message;  // mismatch or port text
};

TEST(MotorFrames, EachFaultFailsWithItsOwnKindAndText)
{
    using K = TOutcome;
    namespace F = vx::FramingText;
    const char* noData = vx::SerComText::NoData;
    // The kinds follow a pattern: a wrong byte is a mismatch with its own text, bytes that fail to
    // arrive in time give TSerErr 3, and a bad status is thrown as an int. Identification also
    // throws 1 when the reply names another register.
    const TFramingFailureCase cases[] = {
        {"bad complement", {TSimFault::WrongComplement}, TExchange::Read32, K::Mismatch, 0, F::Mismatch},
        {"wrong byte for the acknowledgement", {TSimFault::WrongAckByte}, TExchange::Write, K::Mismatch, 0, F::NoAck},
        {"wrong acknowledgement to a command", {TSimFault::WrongAckByte}, TExchange::Command, K::Mismatch, 0, F::NoAck},
        {"no acknowledgement", {TSimFault::NoAck}, TExchange::Write, K::PortFailure, 3, noData},
        {"no acknowledgement to a command", {TSimFault::NoAck}, TExchange::Command, K::PortFailure, 3, noData},
        {"wrong byte for the end sync", {TSimFault::WrongEndSync}, TExchange::Read32, K::Mismatch, 0, F::NoEndSync},
        {"no end sync", {TSimFault::NoEndSync}, TExchange::Read16, K::PortFailure, 3, noData},
        {"length 6 announced", {TSimFault::SurplusLength}, TExchange::Read32, K::Mismatch, 0, F::NoEndSync},
        {"status 1", {TSimFault::WrongStatus}, TExchange::Read16, K::ReplyFailure, 1, ""},
        {"status 1 at identification", {TSimFault::WrongStatus}, TExchange::Identify, K::ReplyFailure, 1, ""},
        {"wrong register at identification", {TSimFault::WrongRegister}, TExchange::Identify, K::ReplyFailure, 1, ""},
        {"silence", {TSimFault::Silence}, TExchange::Read32, K::PortFailure, 3, noData},
        {"late beyond the time-out", {TSimFault::LateReply, false, 500}, TExchange::Read32, K::PortFailure, 3, noData},
    };
    for (const auto& c : cases) {
        TPtySession s;  // a fresh line: a late reply must not reach the next case
        s.Sim.Motor().SetFault(c.Fault);
        // Attempt catches the exception, so one failing case does not keep the rest of the table
        // from running.
        const TOutcome outcome = Attempt([&] { return RunExchange(s.Frames, c.Exchange); });
        EXPECT_EQ(outcome.Kind, c.Kind) << c.Name << ": " << Describe(outcome);
        EXPECT_EQ(outcome.Code, c.Code) << c.Name << ": " << Describe(outcome);
        EXPECT_EQ(outcome.Message, c.Message) << c.Name;
    }
}

TEST(MotorFrames, AWrongRegisterInAPlainReadIsLeftToTheCaller)
{
    TPtySession s;
    s.Sim.Motor().SetFault({TSimFault::WrongRegister});
    s.Sim.Motor().SetRegister(3, 321);
    int replyRegister = 0;
    EXPECT_EQ(s.Frames.ReadRegister(1, 3, 2, &replyRegister), 321);
    // The fault makes the reply name register 4 although 3 was asked for. The value is still
    // returned, so a caller that cares has to compare replyRegister itself; ReadRegisterIdentify
    // does reject such a reply.
    EXPECT_EQ(replyRegister, 4);
}

TEST(MotorFrames, AReplyLateWithinTheTimeOutIsRead)
{
    TPtySession s;
    // The reply comes 50 ms late and is still accepted, while the 500 ms in the failure table
    // exceed the time-out.
    s.Sim.Motor().SetFault({TSimFault::LateReply, false, 50});
    s.Sim.Motor().SetRegister(3, 77);
    const TStopwatch watch;
    EXPECT_EQ(s.Frames.ReadRegister(1, 3, 2), 77);
    // One millisecond of slack is left below the planned delay.
    EXPECT_GE(watch.ElapsedMs(), 49);
}

TEST(MotorFrames, FirstAttemptOnlyFaultsHitOnceThenTheMotorAnswersSoundly)
{
    const std::pair<TSimFault, TExchange> cases[] = {
        {TSimFault::WrongStatus, TExchange::Read16},
        {TSimFault::NoAck, TExchange::Write},
        {TSimFault::WrongComplement, TExchange::Read32},
    };
    for (const auto& [fault, exchange] : cases) {
        TPtySession s;
        // The second field, true, limits the fault to the first exchange.
        s.Sim.Motor().SetFault({fault, true, 0});
        const TOutcome first = Attempt([&] { return RunExchange(s.Frames, exchange); });
        EXPECT_NE(first.Kind, TOutcome::Returned) << vxsim::FaultName(fault);
        // A failed exchange can leave the rest of its reply unread. Without emptying the input,
        // the second exchange would take those bytes for the start of its own reply.
        s.Port.PurgeInput();
        s.Port.ClearInput();
        const TOutcome second = Attempt([&] { return RunExchange(s.Frames, exchange); });
        EXPECT_EQ(second.Kind, TOutcome::Returned) << vxsim::FaultName(fault) << ": " << Describe(second);
    }
}

// ReadLength is the number of value bytes the motor sends, Width the size the caller asks for; the
// two may differ.
struct TValueCase {
    int ReadLength;
    std::int32_t Register;
    int Width;
    int Expected;
};

TEST(MotorFrames, ValuesAreAssembledLeastSignificantFirstAndSizedByTheWidth)
{
    // The width decides the sign: FFFF in two bytes is -1 at width 2 but 65535 at width 4. With
    // four bytes at width 2 the low half counts, so 0x12348765 gives 0x8765, which is -30875. A
    // single byte 0x80 stays 128, and a reply without value bytes gives 0.
    const TValueCase cases[] = {
        {2, 0xFFFF, 2, -1},
        {2, 0xFFFF, 4, 65535},
        {4, 0x12345678, 4, 0x12345678},
        {4, 0x12348765, 2, static_cast<std::int16_t>(0x8765)},
        {4, -5, 4, -5},
        {1, 0x80, 2, 0x80},
        {0, 0x1234, 4, 0},
    };
    // One session serves the whole table, since each case sets both the length and the register
    // before it reads.
    TPtySession s;
    for (const auto& c : cases) {
        s.Sim.Motor().SetReadLength(c.ReadLength);
        s.Sim.Motor().SetRegister(3, c.Register);
        EXPECT_EQ(s.Frames.ReadRegister(1, 3, c.Width), c.Expected)
            << "length " << c.ReadLength << ", width " << c.Width << ", register " << c.Register;
    }
}

// --- Commands, restart, addresses --------------------------------------------------------

TEST(MotorFrames, SaveAndResetAnswerThenTheMotorIsSilentForAWhile)
{
    TPtySession s;
    vxsim::TSimMotor& motor = s.Sim.Motor();
    motor.SetRestartSilence(300);
    motor.SetRegister(10, 5);
    s.Frames.SendCommand(1, vx::mcSaveInFlash, true);
    // The save is acknowledged first and the silence of 300 ms begins after it, so this read gets
    // no bytes and ends in the time-out.
    const TOutcome silent = Attempt([&] { return s.Frames.ReadRegister(1, 10, 2); });
    EXPECT_EQ(silent.Message, vx::SerComText::NoData) << Describe(silent);
    // The next write has to wait for the end of the silence, or it would go unanswered as well.
    ASSERT_TRUE(WaitUntil([&] { return !motor.Silent(); }, 3000));

    // The 7 is written but not saved. The reset drops it, and register 10 returns to the saved 5.
    s.Frames.WriteRegister(1, 10, 7, 2);
    s.Frames.SendCommand(1, vx::mcReset, true);
    ASSERT_TRUE(WaitUntil([&] { return !motor.Silent(); }, 3000));
    EXPECT_EQ(s.Frames.ReadRegister(1, 10, 2), 5) << "the reset brought back what was saved";
}

TEST(MotorFrames, StopAndSyncAreAcknowledged)
{
    TPtySession s;
    // Register 2 is set to 1 first, so the 0 after the stop is a real change.
    s.Sim.Motor().SetRegister(2, 1);
    s.Frames.SendCommand(1, vx::mcStop, true);
    EXPECT_EQ(s.Sim.Motor().Register(2), 0) << "stop makes the motor passive";
    s.Frames.SendCommand(1, vx::mcSync, true);
    EXPECT_EQ(s.Sim.Line->Frames().size(), 2u);
}

TEST(MotorFrames, UnknownCommandBytesAreRecordedAndGetNoAnswer)
{
    TPtySession s;
    // The last argument is false, so SendCommand does not wait for an acknowledgement; with true
    // it would end in a time-out here.
    s.Frames.SendCommand(1, 0x42, false);
    ASSERT_TRUE(s.Sim.Line->WaitForFrames(1, 2000));
    const auto frame = s.Sim.Line->Frames().at(0);
    EXPECT_EQ(frame.Command, 0x42);
    EXPECT_EQ(frame.Params, Bytes{1});
    // Having no reply can be shown just by waiting, so this check takes its full 300 ms.
    EXPECT_FALSE(s.Sim.Line->WaitForReplies(1, 300));
    EXPECT_EQ(s.Port.BytesWaiting(), 0);
}

struct TAddressCase {
    int Requested;
    bool IgnoreBroadcast;
    bool Answers;
};

TEST(MotorFrames, TheMotorAnswersItsOwnAddressAndTheBroadcast)
{
    // The simulated motor has address 1. Ignoring broadcasts silences it for 255 but not for its
    // own address, as the last case shows.
    const TAddressCase cases[] = {
        {1, false, true}, {2, false, false}, {255, false, true}, {255, true, false}, {1, true, true},
    };
    // The session can be shared because an unanswered request leaves no reply bytes behind for the
    // next case.
    TPtySession s;
    for (const auto& c : cases) {
        s.Sim.Motor().SetIgnoreBroadcast(c.IgnoreBroadcast);
        const TOutcome outcome = Attempt([&] { return s.Frames.ReadRegister(c.Requested, 1, 4); });
        EXPECT_EQ(outcome.Kind == TOutcome::Returned, c.Answers)
            << "address " << c.Requested << ": " << Describe(outcome);
    }
}

TEST(MotorFrames, SeveralMotorsShareOneLine)
{
    TPtySession s;
    auto second = s.Sim.Line->AddMotor(2);
    s.Sim.Motor().SetRegister(3, 100);
    second->SetRegister(3, 200);
    EXPECT_EQ(s.Frames.ReadRegister(1, 3, 2), 100);
    EXPECT_EQ(s.Frames.ReadRegister(2, 3, 2), 200);
    // The write goes to address 2 alone; motor 1 hears the same frame and must keep its 100.
    s.Frames.WriteRegister(2, 3, 201, 2);
    EXPECT_EQ(second->Register(3), 201);
    EXPECT_EQ(s.Sim.Motor().Register(3), 100);
}

TEST(MotorFrames, RequestAndReplyCrossAPacedLineAtTheNominalRate)
{
    TPtySession s;
    s.Sim.Line->SetPacingBaud(9600);
    s.Sim.Motor().SetRegister(3, 4242);
    // At 9600 baud a byte of 10 bits takes about 1.04 ms, so the 28 bytes of both directions need
    // about 29.2 ms. The reply's 19 bytes are three header bytes, seven pairs and two sync bytes.
    constexpr double ByteMs = 10 * 1000.0 / 9600;
    const std::int64_t sentUs = vxsim::SteadyNowUs();
    const TStopwatch watch;
    EXPECT_EQ(s.Frames.ReadRegister(1, 3, 4), 4242);
    // 9 request and 19 reply bytes of 10 bits.
    EXPECT_GE(watch.ElapsedMs(), 28 * ByteMs - 1);
    // The motor saw the request only when its last byte had crossed the line.
    ASSERT_TRUE(s.Sim.Line->WaitForFrames(1, 2000));
    // Nine request bytes take about 9.4 ms; with 1 ms of slack the frame may not be received
    // earlier than about 8.4 ms after sending. The factor 1000 turns that into microseconds.
    EXPECT_GE(s.Sim.Line->Frames().at(0).ReceivedUs - sentUs, (9 * ByteMs - 1) * 1000);
}

TEST(MotorFrames, WaitTickLetsAtLeastTwoMillisecondsPass)
{
    const TStopwatch watch;
    TMotorFraming::WaitTick();
    EXPECT_GE(watch.ElapsedMs(), 2.0);
}

// --- TCP ---------------------------------------------------------------------------------

TEST(MotorFramesOverTcp, ReadsAndWritesAndTheKernelChoosesTheLocalPort)
{
    auto line = vxsim::TSimLine::OnTcp();
    // Byte by byte, so the replies arrive in many segments.
    line->SetPacingBaud(9600);
    line->Motor()->SetRegister(3, -7);
    TSerCom port(SimComPort, 19200, 8192, 0);
    // The mode flags, host and port are set before Open, which uses them to choose and reach the
    // peer.
    port.FIpMode = true;
    port.FUdpMode = false;
    port.FTcpMode = true;
    port.FHost = "127.0.0.1";
    port.FTcpPort = std::to_string(line->TcpPort());
    port.Open();
    ASSERT_TRUE(port.IsOpen());
    TMotorFraming frames(port);
    EXPECT_EQ(frames.ReadRegister(1, 3, 4), -7);
    frames.WriteRegister(1, 3, 12, 2);
    EXPECT_EQ(line->Motor()->Register(3), 12);
    // The client's port is known to the simulator once the connection stands. It is neither 0 nor
    // the listening port, so the kernel picked a separate one.
    EXPECT_NE(line->TcpClientPort(), 0);
    EXPECT_NE(line->TcpClientPort(), line->TcpPort());
}

TEST(MotorFramesOverTcp, APeerThatClosesFailsTheReadAtOnce)
{
    // The port is declared outside the inner block so that it outlives the simulated line, whose
    // destruction at the end of the block closes the connection.
    std::uint16_t tcpPort;
    TSerCom port(SimComPort, 19200, 8192, 0);
    port.FIpMode = true;
    port.FUdpMode = false;
    port.FTcpMode = true;
    port.FHost = "127.0.0.1";
    {
        auto line = vxsim::TSimLine::OnTcp();
        tcpPort = line->TcpPort();
        port.FTcpPort = std::to_string(tcpPort);
        port.Open();
        TMotorFraming frames(port);
        // This read proves that the connection worked before the peer went away, so the later
        // failure comes from the close.
        EXPECT_EQ(frames.ReadRegister(1, 1, 4), 0xD2);
    }
    TMotorFraming frames(port);
    const TStopwatch watch;
    const TOutcome outcome = Attempt([&] { return frames.ReadRegister(1, 1, 4); });
    EXPECT_EQ(outcome.Message, vx::SerComText::NoData) << Describe(outcome);
    // The text is the same as for a time-out, so the elapsed time is checked as well: the failure
    // must come within a second.
    EXPECT_LT(watch.ElapsedMs(), 1000);
}

} // namespace
