// TSerCom over a COM port, against the simulated motor on a pseudo-terminal.
#include "LinkFixture.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "link/MotorFraming.h"
#include "platform/Errors.h"
#include "platform/Worker.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>

namespace {

using namespace vxtest;
using vx::TSerCom;
namespace Text = vx::SerComText;

// Drives a serial port object against a simulated motor on a pseudo-terminal, so opens, locks,
// line speeds and time-outs go through the operating system's terminal calls. A test sets a rate,
// factor or mode, opens the port, makes the motor answer or stay silent, and then compares the
// result with what the line recorded. Failures are caught by Attempt, which turns them into a
// TOutcome whose kind, code and text can be checked. Settings come before the open unless a change
// on an open port is the point. Only one object can hold the device at a time, so tests with a
// second port depend on who has closed.
constexpr unsigned RingSize = 8192;

// FSim is declared before FPort, so the line exists before the port is built and outlives it. The
// port is left closed, which lets a test choose its rate, factor or send mode before opening.
class SerComOnPty : public ::testing::Test {
protected:
    TPtyMotor FSim;
    TSerCom FPort{SimComPort, 19200, RingSize, 0};
};

// --- Opening ----------------------------------------------------------------------------

struct TOpenCase {
    const char* Name;
    int Port;
    const char* Device;  // what VELTRIX_COMn names, or null
    const char* Text;
};

// The directory iterator itself holds a descriptor while it counts, so the number includes one
// extra. That extra is the same in each call, so two results can be compared, but a single one is
// not the exact count.
int OpenDescriptors()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                          std::filesystem::directory_iterator()));
}

TEST(SerComOpen, PortsThatCannotBeOpenedFailWithTheirTextAndHoldNothing)
{
    const TOpenCase cases[] = {
        {"above the last port", 257, nullptr, Text::InvalidPort},
        {"the last port, mapped to nothing", 256, nullptr, Text::OpenFailed},
        {"a port mapped to nothing", 5, nullptr, Text::OpenFailed},
        {"a path that does not exist", 8, "/nonexistent/tty", Text::OpenFailed},
        {"a device that is no terminal", 8, "/dev/null", Text::ReadParameters},
    };
    for (const auto& c : cases) {
        // Stays empty for cases without a device, so the environment is left as it was. A mapping
        // that is set lasts until the end of the round, past the open that reads it.
        std::optional<TScopedEnv> mapping;
        if (c.Device)
            mapping.emplace("VELTRIX_COM" + std::to_string(c.Port), c.Device);
        // Taken before the port is constructed, so a descriptor kept by the constructor would show
        // up in the comparison too.
        const int before = OpenDescriptors();
        TSerCom port(c.Port, 19200, RingSize, 0);
        const TOutcome outcome = Attempt([&] { port.Open(); return 0; });
        EXPECT_EQ(outcome.Kind, TOutcome::PortFailure) << c.Name << ": " << Describe(outcome);
        EXPECT_EQ(outcome.Code, vx::TSerErr::OpenFailed) << c.Name;
        // The five cases share one code, so only the text tells which step refused: the number,
        // the open or the reading of the terminal parameters. Ports 256 and 257 pin both sides of
        // the range limit.
        EXPECT_EQ(outcome.Message, c.Text) << c.Name;
        EXPECT_FALSE(port.IsOpen()) << c.Name;
        EXPECT_EQ(OpenDescriptors(), before) << c.Name << ": a failed open keeps no device open";
    }
}

TEST_F(SerComOnPty, OpensClosesAndOpensAgain)
{
    // Three rounds give two opens that follow a close, so state left behind by a close would show.
    for (int round = 0; round < 3; ++round) {
        ASSERT_NO_THROW(FPort.Open()) << "round " << round;
        EXPECT_TRUE(FPort.IsOpen());
        FPort.Close();
        EXPECT_FALSE(FPort.IsOpen());
    }
}

TEST_F(SerComOnPty, APortHeldByAnotherObjectFailsToOpen)
{
    FPort.Open();
    TSerCom second(SimComPort, 19200, RingSize, 0);
    const TOutcome outcome = Attempt([&] { second.Open(); return 0; });
    EXPECT_EQ(outcome.Code, 1) << Describe(outcome);
    EXPECT_EQ(outcome.Message, Text::OpenFailed);
    // Until this close the first object holds the lock. The second object's failed attempt must
    // not have spoiled it for its own retry.
    FPort.Close();
    EXPECT_NO_THROW(second.Open()) << "the lock goes with the close";
}

TEST_F(SerComOnPty, APortHeldByAnotherProcessFailsToOpen)
{
    // The two pipes put the processes in step: the child reports on ready that it has tried the
    // lock, then holds it until the parent closes release.
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    // Fetched before the fork, because building a string in the child could allocate memory, which
    // is not allowed there.
    const std::string path = FSim.Line->SlavePath();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls here: the parent has threads.
        close(release[1]);
        close(ready[0]);
        const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
        // LOCK_NB makes a lock that is already taken come back as 'n' instead of blocking the
        // child and, with it, the parent's read.
        const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
        [[maybe_unused]] auto w = write(ready[1], &ok, 1);
        char byte;
        // Blocks until the parent closes its write end. The end of file can only arrive because
        // the child has closed its own copy of that end first.
        [[maybe_unused]] auto r = read(release[0], &byte, 1);
        // Leaves without running destructors or exit handlers, which would otherwise act on the
        // child's copies of the fixture and the test framework.
        _exit(0);
    }
    // With the parent's copy closed, a child that dies before writing gives end of file, so the
    // read below fails the test instead of hanging.
    close(ready[1]);
    close(release[0]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    const TOutcome held = Attempt([&] { FPort.Open(); return 0; });
    EXPECT_EQ(held.Kind, TOutcome::PortFailure) << Describe(held);
    EXPECT_EQ(held.Message, Text::OpenFailed);

    close(release[1]);
    int status = 0;
    // The lock goes when the child's descriptor is closed, and that is certain only once the child
    // has been reaped. Opening earlier would be a race.
    waitpid(child, &status, 0);
    close(ready[0]);
    EXPECT_NO_THROW(FPort.Open()) << "free again once the other process ended";
}

// --- Baud rates -------------------------------------------------------------------------

speed_t LineSpeed(vxsim::TPtyPair& pty)
{
    // Zeroed, so a failed tcgetattr yields speed 0, which matches none of the expected rates. The
    // settings belong to the terminal and not to a descriptor, so the simulator's own descriptor
    // shows what the port has set.
    termios tio{};
    tcgetattr(pty.SlaveFd(), &tio);
    return cfgetospeed(&tio);
}

TEST_F(SerComOnPty, ARefusedRateOnAnOpenPortLeavesItRunningAt19200)
{
    // The port was constructed with 19200. Starting at 9600 makes the later 19200 proof that the
    // refusal changed the line, not that it was left untouched.
    FPort.SetBaudRate(9600);
    FPort.Open();
    ASSERT_EQ(LineSpeed(*FSim.Line->Pty()), B9600);
    for (int refused : {12345, -1}) {
        const TOutcome outcome = Attempt([&] { FPort.SetBaudRate(refused); return 0; });
        EXPECT_EQ(outcome.Code, vx::TSerErr::BadBaudRate) << Describe(outcome);
        EXPECT_EQ(outcome.Message, "Unsupported baud rate " + std::to_string(refused));
        // The stored rate and the line differ after a refusal: the getter returns the refused
        // number while the line runs at 19200.
        EXPECT_EQ(FPort.GetBaudRate(), refused);
        EXPECT_TRUE(FPort.IsOpen());
        EXPECT_EQ(LineSpeed(*FSim.Line->Pty()), B19200);
    }
    vx::TMotorFraming frames(FPort);
    FSim.Motor().SetRegister(3, 4711);
    EXPECT_EQ(frames.ReadRegister(1, 3, 4), 4711) << "the port still works";
}

TEST_F(SerComOnPty, OpenWithARefusedRateLeavesTheDeviceClosed)
{
    // On a closed port the rate is only stored, so nothing is thrown here and the refusal comes
    // from Open.
    FPort.SetBaudRate(12345);
    const TOutcome outcome = Attempt([&] { FPort.Open(); return 0; });
    EXPECT_EQ(outcome.Code, vx::TSerErr::BadBaudRate) << Describe(outcome);
    EXPECT_EQ(outcome.Message, "Unsupported baud rate 12345");
    EXPECT_FALSE(FPort.IsOpen());
    // Another object can take the port: nothing holds it.
    TSerCom other(SimComPort, 19200, RingSize, 0);
    EXPECT_NO_THROW(other.Open());
    other.Close();
    // A valid rate is enough to recover the same object after the failed open.
    FPort.SetBaudRate(38400);
    EXPECT_NO_THROW(FPort.Open());
    EXPECT_EQ(LineSpeed(*FSim.Line->Pty()), B38400);
}

// --- Time-outs --------------------------------------------------------------------------

struct TTimeoutCase {
    int Baud;
    int Factor;
    int Count;
    double ExpectedMs;  // 200 x F + m x n
};

TEST(SerComTimeouts, AReadThatGetsNoAnswerFailsAfterTheTotalTimeout)
{
    // The time per byte in the table is 2 ms at 9600 baud and 1 ms at 19200. For 9600 baud, factor
    // 3 and 40 bytes that is 600 + 80 = 680 ms.
    const TTimeoutCase cases[] = {
        {9600, 1, 9, 200 + 2 * 9},
        {19200, 1, 9, 200 + 1 * 9},
        {19200, 3, 9, 600 + 1 * 9},
        {9600, 3, 40, 600 + 2 * 40},
    };
    TPtyMotor sim;
    sim.Motor().SetFault({vxsim::TSimFault::Silence});
    for (const auto& c : cases) {
        // Each round's port is released by its destructor, without a Close. If that kept the
        // device, the next round's open would fail on the lock.
        TSerCom port(SimComPort, c.Baud, RingSize, 0);
        port.FTimeoutFactor = c.Factor;
        port.Open();
        const TStopwatch watch;
        const TOutcome outcome = Attempt([&] { port.Receive(c.Count); return 0; });
        const double elapsed = watch.ElapsedMs();
        const std::string name = std::to_string(c.Baud) + " baud, F " + std::to_string(c.Factor);
        EXPECT_EQ(outcome.Code, 3) << name << ": " << Describe(outcome);
        EXPECT_EQ(outcome.Message, Text::NoData) << name;
        // For the first case, 218 ms expected, a time from 216 to 368 ms passes. The upper side is
        // wide to allow for a busy machine.
        EXPECT_GE(elapsed, c.ExpectedMs - 2) << name;
        EXPECT_LE(elapsed, c.ExpectedMs + 150) << name;
    }
}

TEST_F(SerComOnPty, TheNonBlockingModeReturnsAtOnceWithWhatArrived)
{
    FSim.Motor().SetFault({vxsim::TSimFault::Silence});
    FPort.Open();
    FPort.SetTimeouts(false);
    const TStopwatch watch;
    const TOutcome outcome = Attempt([&] { FPort.Receive(9); return 0; });
    // A blocking receive of 9 bytes at this rate would take 200 + 9 = 209 ms, so 50 ms tells the
    // two modes apart.
    EXPECT_LT(watch.ElapsedMs(), 50);
    EXPECT_EQ(outcome.Message, Text::NoData) << Describe(outcome);

    FSim.Motor().ClearFault();
    vx::TMotorFraming frames(FPort);
    frames.SendReadRequest(1, 3);
    ASSERT_TRUE(FSim.Line->WaitForReplies(1, 2000));
    // A receive in this mode takes only what is there, so the whole reply has to be waiting before
    // it is called.
    ASSERT_TRUE(WaitUntil([&] { return FPort.BytesWaiting() == 19; }, 2000));
    FPort.Receive(19);
    EXPECT_EQ(FPort.RxCount(), 19u);
}

TEST_F(SerComOnPty, SetPortOnAnOpenPortReopensOnTheNewNumber)
{
    TPtyMotor other;  // COM SimComPort now names the second line
    // The first line gets the next port number, so both motors can be reached by number while
    // other is alive.
    TScopedEnv first("VELTRIX_COM" + std::to_string(SimComPort + 1), FSim.Line->SlavePath());
    FPort.SetPort(SimComPort + 1);
    EXPECT_FALSE(FPort.IsOpen()) << "a closed port only stores the number";
    FPort.Open();
    vx::TMotorFraming frames(FPort);
    // The same register holds a different value on each motor, so the value read tells which line
    // the port is on.
    FSim.Motor().SetRegister(3, 1);
    other.Motor().SetRegister(3, 2);
    EXPECT_EQ(frames.ReadRegister(1, 3, 2), 1);
    // On an open port the change takes effect at once: the next read must reach the other motor
    // without a further Open.
    FPort.SetPort(SimComPort);
    EXPECT_TRUE(FPort.IsOpen());
    EXPECT_EQ(FPort.GetPort(), SimComPort);
    EXPECT_EQ(frames.ReadRegister(1, 3, 2), 2);
}

TEST_F(SerComOnPty, AWaitEndsWhenTheOwningWorkerIsTerminated)
{
    FSim.Motor().SetFault({vxsim::TSimFault::Silence});
    FPort.FTimeoutFactor = 20;  // 4000 ms: the terminate must end the wait, not the time-out
    FPort.Open();
    TOutcome outcome;
    std::atomic<bool> reading{false};
    vx::TFunctionWorker worker([&](vx::TWorker&) {
        // Set just before the receive, so the terminate may arrive shortly before the wait begins
        // or during it. Both have to end in the same failure.
        reading = true;
        outcome = Attempt([&] { FPort.Receive(9); return 0; });
    });
    worker.Start();
    ASSERT_TRUE(WaitUntil([&] { return reading.load(); }, 2000));
    const TStopwatch watch;
    worker.Terminate();
    // The worker must have finished before outcome is read, since it is a plain variable written
    // on that thread.
    ASSERT_TRUE(worker.WaitFor(2000));
    EXPECT_LT(watch.ElapsedMs(), 1000);
    EXPECT_EQ(outcome.Kind, TOutcome::PortFailure) << Describe(outcome);
    EXPECT_EQ(outcome.Message, Text::Terminated);
}

// --- Rings ------------------------------------------------------------------------------

TEST_F(SerComOnPty, TheTransmitRingHoldsOneByteLessThanItsSizeAndSendsItAll)
{
    FPort.Open();
    for (unsigned i = 0; i < RingSize - 1; ++i)
        FPort.PutByte(static_cast<std::uint8_t>(i));
    // 8191 bytes are in the ring, so this is byte 8192. It is refused without overwriting or
    // dropping an earlier one.
    const TOutcome full = Attempt([&] { FPort.PutByte(0); return 0; });
    EXPECT_EQ(full.Code, 3) << Describe(full);
    EXPECT_EQ(full.Message, Text::OutputOverflow);
    EXPECT_EQ(FPort.TxCount(), RingSize - 1) << "the ring is unchanged";

    FPort.Send();
    EXPECT_EQ(FPort.TxCount(), 0u);
    ASSERT_TRUE(FSim.Line->WaitForRawBytes(RingSize - 1, 5000));
    const auto raw = FSim.Line->RawBytes();
    ASSERT_EQ(raw.size(), RingSize - 1) << "every byte, not just the first 4096";
    // The values repeat every 256 bytes, so a swap or a shift shows up here, while a loss of
    // exactly 256 bytes is caught by the size check.
    for (unsigned i = 0; i < raw.size(); ++i)
        ASSERT_EQ(raw[i], static_cast<std::uint8_t>(i)) << "byte " << i;
}

TEST_F(SerComOnPty, WriteBlockSendsLongBlocksAndRefusesTooLongOnes)
{
    FPort.Open();
    std::vector<std::uint8_t> block(RingSize - 1);
    std::iota(block.begin(), block.end(), std::uint8_t{7});
    FPort.PutByte(0xEE);  // pending bytes go first
    // The pending byte and the block make 8192 bytes, one more than the ring holds, so the block
    // cannot simply be queued behind that byte.
    FPort.WriteBlock(block.data(), static_cast<unsigned>(block.size()));
    ASSERT_TRUE(FSim.Line->WaitForRawBytes(block.size() + 1, 5000));
    auto raw = FSim.Line->RawBytes();
    ASSERT_EQ(raw.size(), block.size() + 1);
    EXPECT_EQ(raw[0], 0xEE);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), raw.begin() + 1));

    // One byte longer than the longest block that is accepted.
    std::vector<std::uint8_t> tooLong(RingSize);
    const TOutcome outcome = Attempt([&] { FPort.WriteBlock(tooLong.data(), RingSize); return 0; });
    EXPECT_EQ(outcome.Code, 3) << Describe(outcome);
    EXPECT_EQ(outcome.Message, Text::OutputOverflow);
}

TEST_F(SerComOnPty, ByteWiseSendCarriesEveryByte)
{
    FPort.FByteWiseSend = true;
    FPort.Open();
    const std::vector<std::uint8_t> bytes{1, 2, 3, 0xAA, 0x55, 0};
    for (auto b : bytes)
        FPort.PutByte(b);
    FPort.Send();
    ASSERT_TRUE(FSim.Line->WaitForRawBytes(bytes.size(), 2000));
    EXPECT_EQ(FSim.Line->RawBytes(), bytes);
}

TEST_F(SerComOnPty, AnEmptyReceiveRingThrowsNoDataOnACOMPort)
{
    FPort.Open();
    // GetByte reports an empty ring by its return value. Only the throwing variant turns that into
    // a failure, with a text different from that of a receive that timed out.
    EXPECT_EQ(FPort.GetByte(), -1);
    const TOutcome outcome = Attempt([&] { return FPort.GetByteOrThrow(); });
    EXPECT_EQ(outcome.Code, 3) << Describe(outcome);
    EXPECT_EQ(outcome.Message, Text::NoDataByte);
}

TEST_F(SerComOnPty, AReceiveThatWouldOverflowTheRingFails)
{
    // FPort stays closed in this test, so the small port can take the device. Its ring of 16 holds
    // 15 bytes.
    TSerCom small(SimComPort, 19200, 16, 0);
    small.Open();
    vx::TMotorFraming frames(small);
    frames.SendReadRequest(1, 3);  // the reply has 19 bytes
    // The reply is longer than the 16 bytes asked for, so the failure comes from lack of room and
    // not from a time-out.
    const TOutcome outcome = Attempt([&] { small.Receive(16); return 0; });
    EXPECT_EQ(outcome.Code, 3) << Describe(outcome);
    EXPECT_EQ(outcome.Message, Text::InputOverflow);
    EXPECT_EQ(small.RxCount(), 0u);
}

TEST_F(SerComOnPty, ClearInputAndPurgeDropWhatArrived)
{
    FPort.Open();
    vx::TMotorFraming frames(FPort);
    for (bool purge : {false, true}) {
        frames.SendReadRequest(1, 3);
        FPort.Receive(2);  // part of the reply in the ring, the rest on the line
        // The motor must have answered in full before the input is dropped, or late bytes would
        // arrive after the clear and spoil the counts.
        ASSERT_TRUE(FSim.Line->WaitForReplies(1, 2000));
        if (purge)
            FPort.PurgeInput();
        else
            FPort.ClearInput();
        if (purge)
            FPort.ClearInput();  // the purge leaves the ring alone
        EXPECT_EQ(FPort.RxCount(), 0u) << (purge ? "purge" : "clear");
        EXPECT_EQ(FPort.BytesWaiting(), 0) << (purge ? "purge" : "clear");
        // The reply count starts again, otherwise the wait in the second round would be satisfied
        // by the first round's reply.
        FSim.Line->ClearRecord();
    }
}

// A reply that came after its reader stopped waits on the line (a pseudo-terminal keeps it, as
// a device held open elsewhere does): the next open, also the reopen of an open port, must not
// hand it to the next request as that request's answer.
TEST_F(SerComOnPty, AnOpenStartsWithNothingThatArrivedBefore)
{
    vx::TMotorFraming frames(FPort);
    for (bool closedBetween : {true, false}) {
        FPort.Open();
        frames.SendReadRequest(1, 3);
        // Without this wait the reply could arrive after the next open, which would then have
        // nothing old to discard.
        ASSERT_TRUE(FSim.Line->WaitForRepliesWritten(2000));
        if (closedBetween)
            FPort.Close();
        // In the second round the port is still open, so this call is the reopen case.
        FPort.Open();
        EXPECT_EQ(FPort.BytesWaiting(), 0) << (closedBetween ? "closed, opened" : "reopened");
        EXPECT_EQ(FPort.RxCount(), 0u) << (closedBetween ? "closed, opened" : "reopened");
        FPort.Close();
        FSim.Line->ClearRecord();
    }
}

// --- Wire time --------------------------------------------------------------------------

// At 1200 baud a read request is 75 ms of wire time, and the unpaced simulator on a
// pseudo-terminal answers it at once: what was answered, or written on a closed descriptor,
// must not stretch later waits.
TEST(SerComWireTime, OnlyBytesNotYetAnsweredCountAsStillOnTheLine)
{
    TPtyMotor sim;
    TSerCom port(SimComPort, 1200, RingSize, 0);
    port.Open();
    vx::TMotorFraming frames(port);
    // A request is 9 bytes of 10 bits, which is 75 ms at 1200 baud. If answered requests still
    // counted, 60 of them would leave up to 4500 ms.
    for (int i = 0; i < 60; ++i) {
        const TOutcome read = Attempt([&] { return frames.ReadRegister(1, 3, 2); });
        ASSERT_EQ(read.Kind, TOutcome::Returned) << Describe(read);
    }
    // At most the last request's own 75 ms, which the answer may have crossed.
    EXPECT_LE(port.WireTimeLeft(), 75u) << "after an answer";
    // The purge waits its own time-out (1100 ms here), not the wire time of 60 requests.
    const TStopwatch watch;
    port.PurgeInput();
    EXPECT_LT(watch.ElapsedMs(), 2500.0);

    sim.Motor().SetFault({vxsim::TSimFault::Silence});
    // 20 requests add up to 1500 ms of wire time. The limit of 1000 ms leaves room for what drains
    // while they are being sent.
    for (int i = 0; i < 20; ++i)
        frames.SendReadRequest(1, 3);
    EXPECT_GT(port.WireTimeLeft(), 1000u) << "unanswered requests still count";
    port.Close();
    port.Open();
    EXPECT_EQ(port.WireTimeLeft(), 0u) << "after a reopen";
}

// --- Trace log --------------------------------------------------------------------------

TEST(SerComTrace, DestroyingAPortCreatesTheLogWhenMissingAndLeavesItUnchanged)
{
    // A private runtime directory keeps the test away from a log that the user's own session may
    // have.
    TTempDir runtime;
    TScopedEnv env("XDG_RUNTIME_DIR", runtime.Str());
    const std::filesystem::path log = runtime.Path() / "veltrix" / TSerCom::TraceLogName;
    { TSerCom port(1, 19200, RingSize, 1); }
    // The port was never opened, and its last argument asked for a trace. Going out of scope was
    // enough to create the file.
    ASSERT_TRUE(std::filesystem::exists(log));
    EXPECT_EQ(std::filesystem::file_size(log), 0u) << "the trace is off even when asked for";
    { std::ofstream(log) << "earlier"; }
    { TSerCom port(1, 19200, RingSize, 1); }
    // Read after the second port is gone, so both truncating and appending on destruction would be
    // seen.
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "earlier");
}

} // namespace
