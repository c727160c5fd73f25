// Register jobs, motor commands and the immediate exchanges of the protocol thread.
#include "ComThreadFixture.h"
#include "platform/Errors.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// A message code of the tests' own, posted by Drain and not by the link.
constexpr std::uint32_t Marker = 0x7FFF;

// The frames keep the order in which the line recorded them, so callers may rely on front() being
// the first one sent.
std::vector<vxsim::TSimFrame> FramesOf(const vxsim::TSimLine& line, std::uint8_t command)
{
    std::vector<vxsim::TSimFrame> found;
    for (auto& f : line.Frames())
        if (f.Command == command)
            found.push_back(f);
    return found;
}

std::size_t ReadsOf(const vxsim::TSimLine& line, int reg)
{
    std::size_t n = 0;
    // Params holds the address first and the register second. A frame too short to name a register
    // counts as no read, and each match adds one.
    for (const auto& f : FramesOf(line, 'P'))
        n += f.Params.size() > 1 && f.Params[1] == reg;
    return n;
}

// Notes, on the posting thread, when each value of one register is posted.
class TPostTimes : public TMessageEndpoint {
public:
    explicit TPostTimes(int reg) : FRegister(reg) {}
    // No thread is treated as the receiver, so messages arrive through Enqueue and Dispatch has
    // nothing to do.
    bool IsReceiverThread() const override { return false; }
    void Dispatch(TMessage&) override {}
    bool Enqueue(std::unique_ptr<TQueued> queued) override
    {
        const TMessage& m = queued->Message;
        // Posts come from the link thread while the test thread asks for the results, so both
        // sides take the lock.
        std::lock_guard lock(FMutex);
        // Once seen, the identification stays noted whatever is posted later.
        FIdentified = FIdentified || (m.Code == WM_VX_LINK && m.WParam == lkIdentified);
        if (m.Code == WM_VX_REGVALUE && m.WParam == FRegister)
            FTimesUs.push_back(vxsim::SteadyNowUs());
        return true;
    }
    bool Identified() const
    {
        std::lock_guard lock(FMutex);
        return FIdentified;
    }
    std::vector<std::int64_t> TimesUs() const
    {
        std::lock_guard lock(FMutex);
        // The list is copied under the lock, so the caller can walk through it while more values
        // are posted.
        return FTimesUs;
    }

private:
    const int FRegister;
    mutable std::mutex FMutex;
    bool FIdentified = false;
    std::vector<std::int64_t> FTimesUs;
};

// Waits until a marker posted now has arrived: everything posted before it has arrived too.
void Drain(TComSession& session)
{
    PostMessage(session.Target.Id(), Marker, 0, 0);
    // The marker stays on record, so a second drain in the same session would be satisfied by the
    // first marker and prove nothing.
    ASSERT_TRUE(session.WaitForMessage(Marker));
}

TEST(ComThreadRegisters, QueuedWriteLandsAndComesBack)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->QueueWriteRegister(255, 20, 0x1234, 2);
    // A queued write is followed by a message with the register's value, so the sender learns the
    // outcome without queueing a read.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 20, 0x1234));
    EXPECT_EQ(session.Motor().Register(20), 0x1234);
}

TEST(ComThreadRegisters, RefusedWriteIsEchoedOnlyWithoutAMotor)
{
    TComSession session(0);
    // Offline: the written value is echoed at once and nothing is sent.
    session.Thread->QueueWriteRegister(255, 20, 77, 2);
    EXPECT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 20, 77, 1, 2000));
    EXPECT_TRUE(session.Line->Frames().empty());

    ASSERT_TRUE(session.StartAndIdentify());
    // A motor is connected but the thread only waits: the write is not sent and not echoed.
    session.Thread->FState = csWaitUser;
    session.Thread->QueueWriteRegister(255, 20, 88, 2);
    // A missing message can be checked only after everything posted earlier has arrived.
    Drain(session);
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_REGVALUE, 20, 88), 0u);
    EXPECT_NE(session.Motor().Register(20), 88);
}

// The control side numbers module registers 4096 + n and pseudo registers 256 and 257; a frame
// carries one register byte, so 4143 would reach motor register 47.
struct TForeignRegister {
    const char* Name;
    std::function<bool(ComThread&)> Queue;
    int Register;
};

TEST(ComThreadRegisters, NumbersOutsideTheMotorRegistersAreRefusedAndNeverReachTheWire)
{
    // The low bytes show which register a cut-off number would hit: 4143 is 4096 + 47 and gives
    // 47, -209 + 256 also gives 47, 256 gives 0, and 300 gives 44.
    const TForeignRegister cases[] = {
        {"write_module_inputs", [](ComThread& t) { return t.QueueWriteRegister(255, 4143, 9, 2); }, 4143},
        {"write_pseudo_register", [](ComThread& t) { return t.QueueWriteRegister(255, 256, 9, 4); }, 256},
        {"write_negative", [](ComThread& t) { return t.QueueWriteRegister(255, -209, 9, 2); }, -209},
        {"read_once_module_inputs", [](ComThread& t) { return t.QueueReadRegister(255, 4143, -1, false, 2); }, 4143},
        {"read_cyclic", [](ComThread& t) { return t.QueueReadRegister(255, 300, -1, true, 4); }, 300},
    };
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int lowByte = c.Register & 0xFF;
        // None of the refused writes carries 0x55, so this value still standing shows that the
        // register was not touched.
        session.Motor().SetRegister(lowByte, 0x55);
        session.Line->ClearRecord();
        const std::size_t before = session.Messages().size();
        EXPECT_FALSE(c.Queue(*session.Thread));
        // A request queued after it runs, so the refused one would have run first.
        session.Thread->QueueReadRegister(255, 5, -1, false, 2);
        // The search starts at this case's first message, because answers for register 5 from
        // earlier cases are still on record.
        ASSERT_TRUE(session.WaitFor([&](const auto& all) { return IndexOf(all, before, WM_VX_REGVALUE, 5) != std::string::npos; }));
        for (const auto& f : session.Line->Frames())
            EXPECT_FALSE(f.Params.size() > 1 && f.Params[1] == lowByte) << "a frame for register " << lowByte;
        EXPECT_EQ(session.Motor().Register(lowByte), 0x55);
        EXPECT_EQ(IndexOf(session.Messages(), before, WM_VX_REGVALUE, c.Register), std::string::npos);
        // A refused cyclic read must not stay in the poll list either, or it would be sent on a
        // later round.
        for (const auto& e : session.Thread->PollList())
            EXPECT_FALSE(e.RegisterRead && e.Register == c.Register);
    }
}

TEST(ComThreadImmediate, AForeignRegisterNumberFailsBeforeAByteIsSent)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The immediate calls run on the test's thread and use the port directly, so the run loop is
    // paused and the port is opened here.
    session.Thread->Pause(false);
    session.Line->ClearRecord();
    session.Thread->Port().Open();
    // A bad number raises Exception, which sets it apart from the int that a wrong reply raises.
    EXPECT_THROW(session.Thread->WriteRegisterNow(4143, 1, false), Exception);
    EXPECT_THROW(session.Thread->ReadRegisterNow(4143, false), Exception);
    // The port stays usable: a sound read after them gets its own answer.
    session.Motor().SetRegister(7, 1234);
    EXPECT_EQ(session.Thread->ReadRegisterNow(7, false), 1234);
    // One frame in all, the sound read: the two refused calls put nothing on the line.
    ASSERT_EQ(session.Line->Frames().size(), 1u);
    EXPECT_EQ(session.Line->Frames()[0].Params[1], 7);
}

TEST(ComThreadRegisters, WriteProgressCountsTheBatch)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->ResetWriteProgress();
    // Forty writes share the eight registers 60 to 67; the progress counts writes, not registers.
    for (int i = 0; i < 40; ++i)
        session.Thread->QueueWriteRegister(255, 60 + i % 8, i, 2);
    // This closes the batch and fixes its size, which the percentages are worked out from.
    session.Thread->SetWriteProgressText("Writing");
    ASSERT_TRUE(session.WaitForMessage(WM_VX_PROGRESS, {}, 87, 40));
    // A write after the batch must add no progress message, so the number of percentages below
    // stays at 40.
    session.Thread->QueueWriteRegister(255, 70, 41, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 70, 41));
    std::vector<std::intptr_t> percents;
    for (const auto& m : session.Messages())
        if (Is(m, WM_VX_PROGRESS, {}, 87))
            percents.push_back(m.WParam);
    // An assertion, because the loop below indexes all forty entries.
    ASSERT_EQ(percents.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(percents[static_cast<std::size_t>(i)], (i + 1) * 100 / 40);
    EXPECT_EQ(percents.front(), 2);
    EXPECT_EQ(percents.back(), 100);
}

// The window closes a batch once it has queued all of it; on a loaded machine the link may have
// written some or all of the batch by then, and those count too: the progress still ends at 100.
TEST(ComThreadRegisters, WritesDoneBeforeTheBatchIsClosedCountInItsProgress)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->ResetWriteProgress();
    for (int i = 0; i < 3; ++i)
        session.Thread->QueueWriteRegister(255, 60 + i, i, 2);
    // Waiting for the last of the three values makes sure that the whole batch is written before
    // it is closed.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 62, 2));
    session.Thread->SetWriteProgressText("Writing");
    ASSERT_TRUE(session.WaitForMessage(WM_VX_PROGRESS, 100, 87, 1, 20000)) << "all of it written before the close";

    session.Thread->ResetWriteProgress();
    for (int i = 0; i < 2; ++i)
        session.Thread->QueueWriteRegister(255, 63 + i, i, 2);
    // Two writes are done at this point and four more follow, so the close finds the batch of six
    // partly written.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 64, 1));
    for (int i = 2; i < 6; ++i)
        session.Thread->QueueWriteRegister(255, 63 + i, i, 2);
    session.Thread->SetWriteProgressText("Writing");
    // The first batch's 100 is still on record, so the second batch must bring the total to two.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_PROGRESS, 100, 87, 2, 20000)) << "part of it written before the close";
    // The last write has to be finished before the ends are counted, or a late extra message would
    // be missed.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 68, 5));
    int ends = 0;
    for (const auto& m : session.Messages())
        ends += Is(m, WM_VX_PROGRESS, 100, 87) ? 1 : 0;
    EXPECT_EQ(ends, 2) << "each batch ends once";
}

// The link looks for a missing module now and then after a connect; a look costs time-outs, so
// it waits while a batch of writes with its progress is still in the ring, and comes after it.
TEST(ComThreadRegisters, NoLookForAModuleInTheMiddleOfAWriteBatch)
{
    TComSession session(0);
    session.Start();
    ASSERT_TRUE(session.WaitForIdentified());
    ASSERT_TRUE(WaitUntil([&] { return session.Thread->FState == vx::csRunQueue; }, IdentifyBoundMs));
    // If no looks were left, the batch would be free of them for the wrong reason.
    ASSERT_GT(session.Thread->FModuleRetries.load(), 0);
    // Long enough at 19200 baud to span more than one of the looks' 2 s gaps.
    constexpr int Writes = 400;
    session.Thread->ResetWriteProgress();
    for (int i = 0; i < Writes; ++i)
        session.Thread->QueueWriteRegister(255, 60 + i % 8, i, 2);
    session.Thread->SetWriteProgressText("Writing");
    ASSERT_TRUE(session.WaitForMessage(WM_VX_PROGRESS, 100, 87, 1, 60000));
    // There must still be a look to come, or the wait for a lower count could not succeed.
    const int retriesAfterTheBatch = session.Thread->FModuleRetries;
    ASSERT_GT(retriesAfterTheBatch, 0);
    ASSERT_TRUE(WaitUntil([&] { return session.Thread->FModuleRetries < retriesAfterTheBatch; }, IdentifyBoundMs));

    // The count drops before the look goes out, so the look's frame may come a moment later.
    struct TLooks {
        std::size_t During = 0, After = 0;
        bool SawWrites = false;
    };
    // Takes one snapshot of the line and uses the first and last 'R' frames as the borders of the
    // batch, then counts the looks between and behind them.
    const auto countLooks = [&] {
        const std::vector<vxsim::TSimFrame> frames = session.Line->Frames();
        // With no write at all, first stays at the end and last at 0, so SawWrites is false and
        // the result cannot pass for a clean batch.
        std::size_t first = frames.size(), last = 0;
        for (std::size_t i = 0; i < frames.size(); ++i)
            if (frames[i].Command == 'R') {
                first = std::min(first, i);
                last = i;
            }
        TLooks looks;
        looks.SawWrites = first < last;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // A look shows on the line either as a '_' frame or as a read of register 105.
            const bool look = frames[i].Command == '_' ||
                              (frames[i].Command == 'P' && frames[i].Params.size() > 1 && frames[i].Params[1] == 105);
            if (look && i > first && i < last)
                ++looks.During;
            if (look && i > last)
                ++looks.After;
        }
        return looks;
    };
    // The result is not checked here, because the last expectation fails if no look has come by
    // then.
    WaitUntil([&] { return countLooks().After > 0; }, IdentifyBoundMs);
    const TLooks looks = countLooks();
    ASSERT_TRUE(looks.SawWrites);
    EXPECT_EQ(looks.During, 0u);
    EXPECT_GT(looks.After, 0u);
}

TEST(ComThreadRegisters, ReadsPostTheValueByWidthAndDropForeignReplies)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // One bit pattern serves both widths: 0xFFFF read as a signed 16-bit value is -1, and read
    // with width 4 it is 65535.
    session.Motor().SetRegister(30, 0xFFFF);
    session.Motor().SetReadLength(2);
    session.Thread->QueueReadRegister(255, 30, -1, false, 2);
    session.Thread->QueueReadRegister(255, 30, -1, false, 4);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 30, -1));
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 30, 65535));

    // An answer for another register: nothing is posted and the request is done.
    session.Line->ClearRecord();
    session.Motor().SetFault({vxsim::TSimFault::WrongRegister, true, 0});
    session.Thread->QueueReadRegister(255, 31, -1, false, 2);
    session.Thread->QueueReadRegister(255, 32, -1, false, 2);
    // Register 32 was queued behind 31, so its value shows that the request for 31 is over.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 32));
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_REGVALUE, 31), 0u);
    // One read only: an answer for the wrong register is dropped and, unlike a damaged one, not
    // asked for again.
    EXPECT_EQ(ReadsOf(*session.Line, 31), 1u);
}

TEST(ComThreadRegisters, AReadValueIsPostedBeforeTheRestThatFollowsItsReply)
{
    constexpr int Reg = 10;
    constexpr std::size_t Reads = 8;
    TComSession session(0);
    session.Line->SetPacingBaud(0);
    auto posts = std::make_shared<TPostTimes>(Reg);
    // The session's own target would note messages only when they are handled, so this thread gets
    // an owner that notes them when they are posted.
    const WindowId owner = RegisterWindow(posts);
    session.Thread = std::make_unique<ComThread>(owner, 0);
    // The session keeps a second pointer to its thread, which must follow the exchange.
    session.ThreadPtr = session.Thread.get();
    // The new thread knows neither address nor port, so both are set before it starts.
    session.Thread->SetAddress(255);
    session.Thread->SetPortAndBaud(SessionComPort, SessionBaud);
    session.Start();
    ASSERT_TRUE(WaitUntil([&] { return posts->Identified() && session.Thread->FState == csRunQueue; }, IdentifyBoundMs));
    // Looks for a module would put time-outs between the reads and blur the gaps.
    session.Thread->FModuleRetries = 0;
    // A cyclic read is sent again on each round, which gives the series of values from a single
    // call.
    session.Thread->QueueReadRegister(255, Reg, -1, true, 2);
    ASSERT_TRUE(WaitUntil([&] { return posts->TimesUs().size() >= Reads; }, IdentifyBoundMs));
    // The thread stops before its window is unregistered, so it does not post to a window that is
    // gone.
    session.Stop();
    UnregisterWindow(owner);

    // The next request leaves only after the 2 ms that follow the reply, and the value was out
    // before them.
    const auto reads = FramesOf(*session.Line, 'P');
    const auto times = posts->TimesUs();
    // Each value is compared with the request after it, so the last one has no partner.
    for (std::size_t i = 0; i + 1 < Reads; ++i) {
        const auto next = std::find_if(reads.begin(), reads.end(), [&](const vxsim::TSimFrame& f) {
            return f.Params.size() > 1 && f.Params[1] == Reg && f.ReceivedUs > times[i];
        });
        ASSERT_NE(next, reads.end()) << "read " << i;
        // The factor turns milliseconds into microseconds: 2 ms are 2000. Had the value been
        // posted after the rest, the gap would be shorter than the rest itself.
        EXPECT_GE(next->ReceivedUs - times[i], TMotorFraming::WaitTicks * 1000) << "read " << i;
    }
}

TEST(ComThreadRegisters, EveryTenthReadOfRegister204IsSkipped)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    for (int i = 0; i < 30; ++i)
        session.Thread->QueueReadRegister(255, 204, -1, false, 2);
    // This read is queued last, so its value shows that all thirty before it are done.
    session.Thread->QueueReadRegister(255, 203, -1, false, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 203));
    // Three of the thirty reads are skipped, which leaves 27. The same number on the line shows
    // that a skipped read is not sent at all.
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_REGVALUE, 204), 27u);
    EXPECT_EQ(ReadsOf(*session.Line, 204), 27u);
}

TEST(ComThreadCommands, LoadDefaultsSendsItsExactFrameAndWaitsForTheMotor)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Line->ClearRecord();
    const std::size_t before = session.Messages().size();
    session.Thread->QueueCommand(255, ccLoadDefaults);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBackAfterReset, 0));
    const auto writes = FramesOf(*session.Line, 'R');
    ASSERT_FALSE(writes.empty());
    // Three command bytes open the frame and 0xAA, 0xAA closes it; between them each byte is
    // followed by its complement. Here they are address 255, register 2, four value bytes, and the
    // value 0x100 with its low byte first.
    const std::vector<std::uint8_t> expected{0x52, 0x52, 0x52, 0xFF, 0x00, 0x02, 0xFD, 0x04, 0xFB, 0x00,
                                             0xFF, 0x01, 0xFE, 0x00, 0xFF, 0x00, 0xFF, 0xAA, 0xAA};
    EXPECT_EQ(writes.front().Bytes, expected);
    const auto& all = session.Messages();
    // A missing end message gives no position, so the order is checked with both looked up from
    // the same start.
    EXPECT_LT(IndexOf(all, before, WM_VX_LINK, lkResetting), IndexOf(all, before, WM_VX_LINK, lkBackAfterReset));
    EXPECT_EQ(session.Thread->FState.load(), csRunQueue);
}

TEST(ComThreadCommands, SaveInFlashOnAComPortWaitsForTheMotorToComeBack)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The motor falls silent after the save, and this silence is what tells the thread that the
    // save has begun.
    session.Motor().SetRestartSilence(1000);
    session.Line->ClearRecord();
    const std::size_t before = session.Messages().size();
    session.Thread->QueueCommand(255, ccSaveInFlash);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBackAfterReset, 0));
    const auto& all = session.Messages();
    // Each search starts where the one before ended, so finding all three proves the order:
    // resetting, error count zero, back again.
    const std::size_t resetting = IndexOf(all, before, WM_VX_LINK, lkResetting);
    const std::size_t count = IndexOf(all, resetting, WM_VX_LINK, lkErrorCount, 0);
    const std::size_t back = IndexOf(all, count, WM_VX_LINK, lkBackAfterReset, 0);
    EXPECT_NE(resetting, std::string::npos);
    EXPECT_NE(count, std::string::npos);
    EXPECT_NE(back, std::string::npos);
    const auto frames = session.Line->Frames();
    ASSERT_GE(frames.size(), 3u);
    // The motor is stopped with 'T' before 'V' is sent; the size is asserted because three entries
    // are indexed.
    EXPECT_EQ(frames[0].Command, 'T');
    EXPECT_EQ(frames[1].Command, 'V');
    EXPECT_EQ(frames[2].Command, 'V');  // sent into the motor's silence: the save has begun
}

TEST(ComThreadCommands, SaveInFlashEndsItsRepetitionForAMotorThatNeverFallsSilent)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // Without a silence the motor answers every 'V', so nothing but the limit can end the
    // repetition.
    session.Motor().SetRestartSilence(0);
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, ccSaveInFlash);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBackAfterReset, 0));
    // Exactly the limit: fewer would give up on a slow motor too early, and an endless loop would
    // block the queue.
    EXPECT_EQ(FramesOf(*session.Line, 'V').size(), static_cast<std::size_t>(ComThread::RestartRepeatLimit));
}

TEST(ComThreadCommands, SaveInFlashWakesTheFittedModuleAfterTheRestart)
{
    TComSession session(0);
    // Fitted before the connect, so that identification finds it and the thread knows there is a
    // module to wake.
    vxsim::SetModuleStatus(session.Motor(), {2});  // a ProfiBus module
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRestartSilence(1000);
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, ccSaveInFlash);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBackAfterReset, 0));
    const auto wake = FramesOf(*session.Line, 'B');
    ASSERT_EQ(wake.size(), 1u);
    EXPECT_EQ(wake[0].Bytes, (std::vector<std::uint8_t>{0x42, 0x42, 0x42, 0xFF, 0x00, 0xAA, 0xAA}));
}

TEST(ComThreadCommands, ResetWritesPassiveModeThenResets)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The mode starts at 1, so the write of 0 before the reset is a real change.
    session.Motor().SetRegister(2, 1);
    session.Motor().SetRestartSilence(1000);
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, ccResetMotor);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkBackAfterReset, 0));
    const auto frames = session.Line->Frames();
    ASSERT_GE(frames.size(), 2u);
    // Register 2 gets two value bytes, both zero. This frame must come first, so that the motor is
    // passive when 'W' resets it.
    EXPECT_EQ(frames[0].Bytes, (std::vector<std::uint8_t>{0x52, 0x52, 0x52, 0xFF, 0x00, 0x02, 0xFD, 0x02, 0xFD,
                                                          0x00, 0xFF, 0x00, 0xFF, 0xAA, 0xAA}));
    EXPECT_EQ(frames[1].Command, 'W');
}

TEST(ComThreadCommands, SafeModeStopsThenReadsTheMode)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRegister(2, 1);
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, ccEnterSafeMode);
    // Queued behind the command, so its answer shows that safe mode has been dealt with.
    session.Thread->QueueReadRegister(255, 3, -1, false, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 3));
    const auto frames = session.Line->Frames();
    ASSERT_GE(frames.size(), 2u);
    // Frames without data carry the address and its complement only. The second frame has one byte
    // more, register 2, and reads back whether the stop took effect.
    EXPECT_EQ(frames[0].Bytes, (std::vector<std::uint8_t>{0x54, 0x54, 0x54, 0xFF, 0x00, 0xAA, 0xAA}));
    EXPECT_EQ(frames[1].Bytes, (std::vector<std::uint8_t>{0x50, 0x50, 0x50, 0xFF, 0x00, 0x02, 0xFD, 0xAA, 0xAA}));
    EXPECT_EQ(session.Motor().Register(2), 0);
}

TEST(ComThreadCommands, SafeModeGivesUpOnAMotorThatNeverStops)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The mode reads 1 whatever 'T' did.
    session.Motor().SetReadHook([](vxsim::TSimMotor& m, int reg, std::int64_t) {
        // Putting 1 back on each read of the mode undoes whatever the stop command did, so the
        // thread can never see the motor stopped.
        if (reg == 2)
            m.LockedSetRegister(2, 1);
        return true;
    });
    session.Thread->QueueCommand(255, ccEnterSafeMode);
    // Giving up is counted as one error. Three times the limit leaves room for the attempt itself
    // on a slow machine.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkErrorCount, 1, 1, ComThread::SafeModeLimitMs * 3));
}

TEST(ComThreadCommands, SyncTakesItsAcknowledgementSoTheNextReadIsClean)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRegister(10, 4321);
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, ccSync);
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10, 4321));
    // An acknowledgement left unread would be taken for the start of the next answer, and the read
    // would have to be repeated; a single read shows that it was not.
    EXPECT_EQ(ReadsOf(*session.Line, 10), 1u);
    EXPECT_EQ(FramesOf(*session.Line, 'U').size(), 1u);

    // A motor that does not acknowledge 'U' costs the wait, not a failure.
    session.Motor().SetFault({vxsim::TSimFault::NoAck, true, 0});
    session.Thread->QueueCommand(255, ccSync);
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    // The same value was posted once before, so the second message is the one to wait for.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10, 4321, 2));
    EXPECT_EQ(ReadsOf(*session.Line, 10), 2u);
    EXPECT_EQ(session.Thread->ErrorCount(), 0);
}

TEST(ComThreadCommands, OtherCodesGoOutAsBareFramesAndNothingWithoutAMotor)
{
    TComSession session(0);
    session.Thread->QueueCommand(255, 0x42);  // idle: nothing happens
    ASSERT_TRUE(session.StartAndIdentify());
    session.Line->ClearRecord();
    session.Thread->QueueCommand(255, 0x42);
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    // The read behind the bare command gets its answer, which shows that the thread did not wait
    // for a reply to that command.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10));
    const auto frames = FramesOf(*session.Line, 0x42);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].Bytes, (std::vector<std::uint8_t>{0x42, 0x42, 0x42, 0xFF, 0x00, 0xAA, 0xAA}));
}

TEST(ComThreadImmediate, WriteNowTellsWhetherTheMotorAcknowledged)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->Pause(false);
    session.Thread->Port().Open();
    EXPECT_TRUE(session.Thread->WriteRegisterNow(21, 5, false));
    EXPECT_EQ(session.Motor().Register(21), 5);
    session.Motor().SetFault({vxsim::TSimFault::NoAck, true, 0});
    // The missing acknowledgement comes back as false and not as an exception, so the caller has
    // to look at the result.
    EXPECT_FALSE(session.Thread->WriteRegisterNow(21, 6, false));
    session.Motor().SetFault({vxsim::TSimFault::WrongAckByte, true, 0});
    EXPECT_FALSE(session.Thread->WriteRegisterNow(21, 7, true));
    // The register holds 7 although the write before returned false: false means not acknowledged,
    // which does not rule out that the motor took the value.
    EXPECT_EQ(session.Thread->ReadRegisterNow(21, true), 7);
    session.Motor().SetFault({vxsim::TSimFault::WrongRegister, true, 0});
    // A read has no spare value to signal failure with, so a reply for another register throws an
    // int.
    EXPECT_THROW(session.Thread->ReadRegisterNow(21, true), int);
    session.Thread->Resume(false);
    // Resuming connects anew, so a second identification follows.
    ASSERT_TRUE(session.WaitForIdentified(2));
}

TEST(ComThreadImmediate, ProtectionBitsAreReadAsThirtyTwoBitValues)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->Pause(false);
    EXPECT_FALSE(session.Thread->IsProtectedServo());
    // The servo check looks at bit 0x10 of register 237 and the stepper check at bit 0x100 of
    // register 25. The latter lies above the low byte, so a check of one byte would miss it.
    session.Motor().SetRegister(237, 0x10);
    session.Motor().SetRegister(25, 0x100);
    EXPECT_TRUE(session.Thread->IsProtectedServo());
    EXPECT_TRUE(session.Thread->IsProtectedStepper());
    // This fault stays until it is cleared, so repeated attempts inside the check get no answer
    // either.
    session.Motor().SetFault({vxsim::TSimFault::Silence, false, 0});
    EXPECT_FALSE(session.Thread->IsProtectedServo());  // no motor: not protected
    session.Motor().ClearFault();
    session.Thread->Resume(false);
}

} // namespace
