// TSerCom over UDP, against the simulated motor on 127.0.0.2:47100. These tests bind port
// 47100 (see vx_add_udp_test_program).
#include "LinkFixture.h"
#include "UdpPeer.h"
#include "WaitUntil.h"
#include "link/MotorFraming.h"
#include "platform/Errors.h"
#include "platform/Worker.h"

#include <gtest/gtest.h>

namespace {

using namespace vxtest;
using vx::TMotorFraming;
using vx::TSerCom;
using Bytes = std::vector<std::uint8_t>;

// Tests the same port object over UDP, with a simulated motor bound to its own loopback address,
// and ends with the waits of all three transports under a terminated worker. UseUdp only sets the
// mode flags and the host, so it has to run before Open. The fixture does this and opens the port,
// while tests of the open itself build their own objects. The program's UDP port can be held by
// one socket at a time, so a port has to be closed or destroyed before another can open. Checks
// use the frames and receive times recorded by the line, and failures caught by Attempt.
void UseUdp(TSerCom& port)
{
    port.FIpMode = true;
    port.FUdpMode = true;
    port.FHost = vxsim::TSimUdpTransport::MotorHost;
}

// Members are built in the order declared below, before the constructor body runs: the motor is
// bound first, then the port and the framing that refers to it. The open in the body therefore
// finds a motor, and destruction runs the other way round.
class SerComOverUdp : public ::testing::Test {
protected:
    SerComOverUdp()
    {
        UseUdp(FPort);
        FPort.Open();
    }
    vxsim::TSimMotor& Motor() { return *FLine->Motor(); }

    std::unique_ptr<vxsim::TSimLine> FLine = vxsim::TSimLine::OnUdp();
    TSerCom FPort{1, 19200, 8192, 0};
    TMotorFraming FFrames{FPort};
};

TEST_F(SerComOverUdp, ReadsAndWritesRegisters)
{
    Motor().SetRegister(3, 0x11223344);
    EXPECT_EQ(FFrames.ReadRegister(1, 3, 4), 0x11223344);
    FFrames.WriteRegister(255, 43, 0x1234, 2);
    EXPECT_EQ(Motor().Register(43), 0x1234);
    const auto frames = FLine->Frames();
    ASSERT_EQ(frames.size(), 2u);
    // Each byte between the start and end bytes is followed by its complement: address 01 FE,
    // register 03 FC.
    EXPECT_EQ(frames[0].Bytes, (Bytes{0x50, 0x50, 0x50, 0x01, 0xFE, 0x03, 0xFC, 0xAA, 0xAA}));
    // The write adds a length pair, 02 FD, and sends the value low byte first: 0x1234 becomes 34
    // CB 12 ED.
    EXPECT_EQ(frames[1].Bytes, (Bytes{0x52, 0x52, 0x52, 0xFF, 0x00, 0x2B, 0xD4, 0x02, 0xFD, 0x34, 0xCB, 0x12,
                                      0xED, 0xAA, 0xAA}));
}

TEST(SerComUdpOpen, AnEmptyHostThrowsThePlainIntegerOne)
{
    TSerCom port(1, 19200, 8192, 0);
    UseUdp(port);
    port.FHost.clear();
    const TOutcome outcome = Attempt([&] { port.Open(); return 0; });
    // The kind differs from the PortFailure that a held UDP port gives, so code that handles only
    // port failures does not see this one.
    EXPECT_EQ(outcome.Kind, TOutcome::ReplyFailure) << Describe(outcome);
    EXPECT_EQ(outcome.Code, 1);
}

// Another program already bound to the program's UDP port: the open fails with a clear error
// rather than sharing the port, and works once the port is free again.
TEST(SerComUdpOpen, APortAnotherProgramHoldsIsAClearError)
{
    // A peer on the exact address and one on the wildcard address must both block the open.
    for (const char* held : {"127.0.0.1", "0.0.0.0"}) {
        SCOPED_TRACE(held);
        TSerCom port(1, 19200, 8192, 0);
        UseUdp(port);
        {
            // The peer lives only in this inner block, so its socket is gone before the retry
            // below.
            TUdpPeer other(held, TSerCom::UdpPort);
            const TOutcome outcome = Attempt([&] { port.Open(); return 0; });
            EXPECT_EQ(outcome.Kind, TOutcome::PortFailure) << Describe(outcome);
            EXPECT_EQ(outcome.Code, vx::TSerErr::OpenFailed);
            EXPECT_EQ(outcome.Message, vx::SerComText::UdpPortHeld);
        }
        // The same object is used again, so the failed open must not have left it unusable.
        const TOutcome reopened = Attempt([&] { port.Open(); return 0; });
        EXPECT_EQ(reopened.Kind, TOutcome::Returned) << Describe(reopened);
    }
}

TEST(SerComUdpOpen, ASecondLinkOnTheSamePortIsAClearError)
{
    const auto line = vxsim::TSimLine::OnUdp();
    TSerCom first(1, 19200, 8192, 0);
    TSerCom second(1, 19200, 8192, 0);
    UseUdp(first);
    UseUdp(second);
    first.Open();
    const TOutcome outcome = Attempt([&] { second.Open(); return 0; });
    EXPECT_EQ(outcome.Message, vx::SerComText::UdpPortHeld) << Describe(outcome);
    line->Motor()->SetRegister(3, 77);
    // The second object's failed open must not disturb the first link, so a full request and reply
    // is run on it.
    EXPECT_EQ(TMotorFraming(first).ReadRegister(1, 3, 2), 77) << "the first link keeps the motor";
}

TEST(SimulatedMotorOnUdp, ASecondMotorOnItsPortIsAClearError)
{
    // Kept alive only to occupy the motor's address and port.
    const vxsim::TSimUdpTransport motor;
    try {
        vxsim::TSimUdpTransport second;
        ADD_FAILURE() << "a second motor bound the same port";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "udp port 47100 on 127.0.0.2 is held by another program");
    }
}

TEST_F(SerComOverUdp, ASilentPeerFailsTheFirstReceiveAfterFourSeconds)
{
    Motor().SetFault({vxsim::TSimFault::Silence});
    const TStopwatch watch;
    const TOutcome outcome = Attempt([&] { return FFrames.ReadRegister(1, 3, 4); });
    const double elapsed = watch.ElapsedMs();
    EXPECT_EQ(outcome.Code, 3) << Describe(outcome);
    EXPECT_EQ(outcome.Message, vx::SerComText::NoData);
    // Over IP the wait is a fixed constant, not the sum of factor and byte time that a COM port
    // uses.
    EXPECT_GE(elapsed, TSerCom::IpReceiveWaitMs - 2);
    EXPECT_LE(elapsed, TSerCom::IpReceiveWaitMs + 300);
}

TEST_F(SerComOverUdp, AnEmptyRingGivesMinusOneOverIp)
{
    // A COM port throws in the same situation, so callers that serve both have to handle the -1 as
    // well.
    EXPECT_EQ(FPort.GetByteOrThrow(), -1);
}

// Kernel receive times of the frames, in microseconds.
std::vector<std::int64_t> ArrivalTimes(const vxsim::TSimLine& line)
{
    std::vector<std::int64_t> times;
    for (const auto& frame : line.Frames())
        times.push_back(frame.ReceivedUs);
    return times;
}

// The other object speaks TCP (only one may hold the UDP port); each of its sends between two
// UDP sends keeps them two spacings apart.
TEST_F(SerComOverUdp, SendsLieApartAlsoFromTwoPortObjects)
{
    const auto tcpLine = vxsim::TSimLine::OnTcp();
    TSerCom other(1, 19200, 8192, 0);
    other.FIpMode = true;
    other.FUdpMode = false;
    other.FTcpMode = true;
    other.FHost = "127.0.0.1";
    other.FTcpPort = std::to_string(tcpLine->TcpPort());
    other.Open();
    TMotorFraming otherFrames(other);
    // Both objects switch mode together, since each send in the sequence has to keep the same
    // spacing.
    for (bool slow : {false, true}) {
        FPort.FSlowModule = slow;
        other.FSlowModule = slow;
        FLine->ClearRecord();
        tcpLine->ClearRecord();
        constexpr int Sends = 7;
        // Even rounds go over UDP and odd ones over TCP, so 7 sends give 4 UDP frames and 3 TCP
        // frames.
        for (int i = 0; i < Sends; ++i)
            (i % 2 ? otherFrames : FFrames).SendCommand(1, 0x42, false);
        ASSERT_TRUE(FLine->WaitForFrames(Sends / 2 + 1, 2000));
        ASSERT_TRUE(tcpLine->WaitForFrames(Sends / 2, 2000));
        const auto times = ArrivalTimes(*FLine);
        const std::int64_t spacingUs = (slow ? TSerCom::SlowModuleSpacingMs : TSerCom::IpSendSpacingMs) * 1000;
        // A TCP send lies between two UDP frames, so they must be two spacings apart. If each
        // object kept its own spacing, one would be enough. The 200 microseconds allow for jitter
        // in the receive times.
        for (std::size_t i = 1; i < times.size(); ++i)
            EXPECT_GE(times[i] - times[i - 1], 2 * spacingUs - 200) << (slow ? "slow " : "") << "send " << i;
    }
}

TEST_F(SerComOverUdp, ADatagramFromAThirdAddressIsIgnored)
{
    Motor().SetRegister(3, 1000);
    // A forged reply from 127.0.0.3 to the program's port.
    TUdpPeer intruder("127.0.0.3", 0);
    // Well formed, with valid complements and the register that is read below, so only the
    // sender's address can rule it out. Its value would be 0x0066, or 102, instead of 1000.
    const Bytes forged{0x52, 0x52, 0x52, 0x00, 0xFF, 0x03, 0xFC, 0x02, 0xFD, 0x66, 0x99, 0x00, 0xFF, 0xAA, 0xAA};
    ASSERT_TRUE(intruder.SendTo({"127.0.0.1", TSerCom::UdpPort}, forged));
    // The datagram must not even be counted as waiting input.
    EXPECT_EQ(FPort.BytesWaiting(), 0);
    EXPECT_EQ(FFrames.ReadRegister(1, 3, 2), 1000) << "the motor's reply, not the forged one";
}

TEST_F(SerComOverUdp, LongDatagramsArriveWhole)
{
    // A reply of 305 bytes, like a full module information reply.
    const Bytes longReply = [] {
        vxsim::TSimReplyBuilder reply(0x86);
        // 150 pairs are 300 bytes, and the start and end bytes add the other 5.
        for (int i = 0; i < 150; ++i)
            reply.Pair(static_cast<std::uint8_t>(i));
        return reply.EndSync().Take();
    }();
    ASSERT_EQ(longReply.size(), 305u);
    Motor().SetCommandHandler(0x86, [&](vxsim::TSimMotor&, const vxsim::TSimFrame&) { return longReply; });
    FFrames.SendCommand(1, 0x86, false);
    FPort.Receive(305);
    ASSERT_EQ(FPort.RxCount(), 305u);
    Bytes got;
    for (int i = 0; i < 305; ++i)
        got.push_back(static_cast<std::uint8_t>(FPort.GetByte()));
    EXPECT_EQ(got, longReply);

    // Frees the UDP port, without which the small port could not open.
    FPort.Close();
    TSerCom small(1, 19200, 64, 0);
    UseUdp(small);
    small.Open();
    TMotorFraming smallFrames(small);
    smallFrames.SendCommand(1, 0x86, false);
    // 10 bytes would fit into the ring of 64, but the datagram is taken whole and its 305 bytes do
    // not.
    const TOutcome overflow = Attempt([&] { small.Receive(10); return 0; });
    EXPECT_EQ(overflow.Message, vx::SerComText::InputOverflow) << Describe(overflow);
}

TEST_F(SerComOverUdp, PendingInputIsWhatCanBeReadNowNotARunningTotal)
{
    Motor().SetRegister(3, 5);
    EXPECT_EQ(FFrames.ReadRegister(1, 3, 2), 5);
    EXPECT_EQ(FPort.BytesWaiting(), 0);
    const TStopwatch watch;
    // Nothing is waiting any more, so neither call may sit out a receive time-out. A count that
    // kept the bytes already read would make them wait for more.
    FPort.ReadPending();
    FPort.ClearInput();
    EXPECT_LT(watch.ElapsedMs(), 1000) << "nothing to wait for once the bytes were consumed";

    FFrames.SendReadRequest(1, 3);
    ASSERT_TRUE(FLine->WaitForReplies(1, 2000));
    // The motor having replied does not mean the datagram can be read yet, so the test waits for
    // the port to see all 19 bytes.
    ASSERT_TRUE(WaitUntil([&] { return FPort.BytesWaiting() == 19; }, 2000));
    FPort.ClearInput();
    EXPECT_EQ(FPort.RxCount(), 0u);
    EXPECT_EQ(FPort.BytesWaiting(), 0);
}

TEST_F(SerComOverUdp, SendingStagedBytesAfterABlockKeepsBoth)
{
    FPort.PutByte(0x01);
    const Bytes block{0x02, 0x03};
    // Unlike on a COM port, the block is appended to the staged byte and nothing leaves until
    // Send.
    FPort.WriteBlock(block.data(), 2);
    EXPECT_EQ(FPort.TxCount(), 3u) << "over IP the caller sends";
    FPort.Send();
    ASSERT_TRUE(FLine->WaitForRawBytes(3, 2000));
    // One Send carries the staged byte and the block, in the order they were queued.
    EXPECT_EQ(FLine->RawBytes(), (Bytes{0x01, 0x02, 0x03}));
}

} // namespace

namespace {

// Every wait of the port ends with a failure of its own once the owning worker is told to
// terminate: the protocol thread's bounded stop relies on it.
struct TTerminateCase {
    const char* Name;
    std::function<void(TSerCom&)> Prepare;  // on the test thread
    std::function<void(TSerCom&)> Wait;     // on the terminated worker
};

TEST(SerComTerminate, EveryWaitOfATerminatedWorkerFailsWithItsOwnFailure)
{
    TPtyMotor pty;
    auto udp = vxsim::TSimLine::OnUdp();
    auto tcp = vxsim::TSimLine::OnTcp();
    pty.Motor().SetFault({vxsim::TSimFault::Silence});
    udp->Motor()->SetFault({vxsim::TSimFault::Silence});
    auto useTcp = [&](TSerCom& port) {
        port.FIpMode = true;
        port.FUdpMode = false;
        port.FTcpMode = true;
        port.FHost = "127.0.0.1";
        port.FTcpPort = std::to_string(tcp->TcpPort());
    };
    // Prepare brings the port to just before the wait under test. The spacing case sends once
    // beforehand so that the worker's send has to wait, and the connect case leaves the open
    // itself to the worker. Factor 20 stretches the COM time-out to about 4 seconds, so it cannot
    // end the wait first.
    const TTerminateCase cases[] = {
        {"COM receive", [](TSerCom& p) { p.FTimeoutFactor = 20; p.Open(); }, [](TSerCom& p) { p.Receive(9); }},
        {"COM byte-wise send", [](TSerCom& p) { p.FByteWiseSend = true; p.Open(); },
         [](TSerCom& p) { p.PutByte(1); p.PutByte(2); p.Send(); }},
        {"UDP receive", [](TSerCom& p) { UseUdp(p); p.Open(); }, [](TSerCom& p) { p.Receive(9); }},
        {"UDP send spacing", [](TSerCom& p) { UseUdp(p); p.FSlowModule = true; p.Open(); p.PutByte(1); p.Send(); },
         [](TSerCom& p) { p.PutByte(1); p.Send(); }},
        {"TCP connect", useTcp, [](TSerCom& p) { p.Open(); }},
        {"TCP receive", [&](TSerCom& p) { useTcp(p); p.Open(); }, [](TSerCom& p) { p.Receive(9); }},
    };
    for (const auto& c : cases) {
        // A new port for each case, destroyed at the end of the round, so the next case finds the
        // device and the UDP port free.
        TSerCom port(SimComPort, 19200, 8192, 0);
        c.Prepare(port);
        TOutcome outcome;
        vx::TFunctionWorker worker([&](vx::TWorker& self) {
            // The worker terminates itself before it starts to wait, so the request is already
            // pending when the wait begins and no timing between threads is involved.
            self.Terminate();
            outcome = Attempt([&] { c.Wait(port); return 0; });
        });
        const TStopwatch watch;
        worker.Start();
        // outcome is written on the worker's thread, so it may be read only after the worker has
        // finished.
        ASSERT_TRUE(worker.WaitFor(3000)) << c.Name;
        EXPECT_LT(watch.ElapsedMs(), 1000) << c.Name;
        EXPECT_EQ(outcome.Kind, TOutcome::PortFailure) << c.Name << ": " << Describe(outcome);
        // The text separates a wait ended by the terminate from one that ran into its time-out,
        // which is a port failure too.
        EXPECT_EQ(outcome.Message, vx::SerComText::Terminated) << c.Name;
    }
}

} // namespace
