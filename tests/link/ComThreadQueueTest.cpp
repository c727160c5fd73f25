// The request ring, the poll list and the run loop's failure classification.
#include "ComThreadFixture.h"

#include <gtest/gtest.h>

namespace vx {
// Runs single passes of the request step on a thread that was never started.
struct ComThreadProbe {
    // Runs one pass on the calling thread. As the run loop was never started, nothing else takes
    // requests from the ring and the counts can be checked exactly.
    static void RunQueue(ComThread& thread) { thread.RunQueue(); }
};
} // namespace vx

using namespace vx;
using namespace vxtest;

namespace {

constexpr int BareCommand = 0x99;  // sent as a bare frame; nothing is read

// Returns the thrown int, or 0 when nothing was thrown, so a thrown 0 would go unnoticed.
// Exceptions of other types pass through and fail the test.
int ThrownInt(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (int code) {
        return code;
    }
    return 0;
}

TEST(ComThreadRing, HoldsAtMost599RequestsAndTakesMoreOnceOneHasRun)
{
    TRecordingTarget target;
    ComThread thread(target.Id(), 0);
    // The state is set by hand because no run loop will do it; whether a request is taken depends
    // on it.
    thread.FState = csRunQueue;
    // The ring is full at one less than RingSize, so 599 requests fill a ring of 600.
    for (int i = 0; i < ComThread::RingSize - 1; ++i)
        thread.QueueCommand(255, BareCommand);
    EXPECT_EQ(thread.PendingRequests(), 599);
    thread.QueueReadRegister(255, 5, -1, false, 2);  // dropped without a word
    EXPECT_EQ(thread.PendingRequests(), 599);
    // A full ring is reported differently by kind: a read is just dropped, while a write or a
    // command throws 1, so the caller learns that it was lost.
    EXPECT_EQ(ThrownInt([&] { thread.QueueWriteRegister(255, 5, 1, 2); }), 1);
    EXPECT_EQ(ThrownInt([&] { thread.QueueCommand(255, BareCommand); }), 1);
    EXPECT_EQ(thread.PendingRequests(), 599);

    // One pass takes exactly one request, which frees one place.
    ComThreadProbe::RunQueue(thread);
    EXPECT_EQ(thread.PendingRequests(), 598);
    thread.QueueReadRegister(255, 5, -1, false, 2);
    EXPECT_EQ(thread.PendingRequests(), 599);
    ComThreadProbe::RunQueue(thread);
    // The second pass freed another place, so the same write that threw before is now taken and
    // fills the ring again.
    EXPECT_EQ(ThrownInt([&] { thread.QueueWriteRegister(255, 5, 1, 2); }), 0);
    EXPECT_EQ(thread.PendingRequests(), 599);
    EXPECT_FALSE(thread.IsQueueEmpty());
}

struct TPollStep {
    // Replace names the register whose entry is to be taken over, and -1 means none.
    int Register, Replace, Width;
};
struct TPollCase {
    const char* Name;
    std::vector<TPollStep> Steps;
    std::vector<std::pair<int, int>> Expected;  // register, width
};

class ComThreadPollList : public ::testing::TestWithParam<TPollCase> {};

TEST_P(ComThreadPollList, ChangesAsTheCyclicReadsAsk)
{
    TRecordingTarget target;
    ComThread thread(target.Id(), 0);
    // Cyclic reads change the poll list at once, even on a thread that was never started, so no
    // waiting is needed.
    for (const auto& s : GetParam().Steps)
        thread.QueueReadRegister(255, s.Register, s.Replace, true, s.Width);
    std::vector<std::pair<int, int>> got;
    for (const auto& e : thread.PollList()) {
        // A new thread's list has no module jobs; those come with ResetPollList. Every entry here
        // must stem from the steps.
        ASSERT_TRUE(e.RegisterRead);
        got.emplace_back(e.Register, e.Width);
    }
    EXPECT_EQ(got, GetParam().Expected);
}

// A repeated register keeps one entry with the larger width, so 2 then 4 and 4 then 2 both end at
// 4. A replacement takes the new width instead: register 5 at width 4 replaced by 7 at width 2
// leaves 7 at 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComThreadPollList,
    ::testing::Values(TPollCase{"append", {{5, -1, 2}, {6, -1, 4}}, {{5, 2}, {6, 4}}},
                      TPollCase{"width_zero_reads_two", {{5, -1, 0}}, {{5, 2}}},
                      TPollCase{"widens", {{5, -1, 2}, {5, -1, 4}}, {{5, 4}}},
                      TPollCase{"never_narrows", {{5, -1, 4}, {5, -1, 2}}, {{5, 4}}},
                      TPollCase{"replaces", {{5, -1, 4}, {7, 5, 2}}, {{7, 2}}},
                      TPollCase{"replace_of_absent_appends", {{5, -1, 2}, {8, 99, 2}}, {{5, 2}, {8, 2}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ComThreadPollList, StandardListHoldsElevenModuleJobsAndEachMotorRegisterOnce)
{
    TRecordingTarget target;
    ComThread thread(target.Id(), 0);
    // Queued before the reset to show that the reset throws register reads away: the list then
    // holds the eleven jobs and no read.
    thread.QueueReadRegister(255, 5, -1, true, 2);
    thread.ResetPollList();
    auto list = thread.PollList();
    ASSERT_EQ(list.size(), 11u);
    for (const auto& e : list)
        EXPECT_FALSE(e.RegisterRead);
    // Numbers above 255 are no motor registers: refused, so the list never fills up with
    // reads that would reach another register.
    for (int r = 0; r < 700; ++r)
        EXPECT_EQ(thread.QueueReadRegister(255, r, -1, true, 2), r <= 255) << r;
    // The list is held as a copy, so it must be fetched again to show the new entries. Of the 700
    // numbers, 0 to 255 were taken: 11 + 256 = 267.
    list = thread.PollList();
    ASSERT_EQ(list.size(), 11u + 256u);
    EXPECT_EQ(list.back().Register, 255);
}

struct TFailureCase {
    const char* Name;
    vxsim::TSimFault Fault;
    int ErrorsCounted;
};

class ComThreadFailures : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(ComThreadFailures, AreClassifiedAndTheRequestRunsAgain)
{
    const auto& c = GetParam();
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRegister(10, 1234);
    // Messages from the connect are left out of the count by starting here.
    const std::size_t before = session.Messages().size();
    // The fault strikes once, so the repeated request gets a sound answer and the value still
    // arrives.
    session.Motor().SetFault({c.Fault, true, 0});
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10, 1234)) << c.Name;
    std::size_t counted = 0;
    const auto& all = session.Messages();
    for (std::size_t i = before; i < all.size(); ++i)
        if (Is(all[i], WM_VX_LINK, lkErrorCount) && all[i].LParam > 0)
            ++counted;
    EXPECT_EQ(static_cast<int>(counted), c.ErrorsCounted) << c.Name;
    EXPECT_EQ(session.Thread->ErrorCount(), c.ErrorsCounted) << c.Name;
    EXPECT_EQ(IndexOf(all, before, WM_VX_LINK, lkLost), std::string::npos) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ComThreadFailures,
    ::testing::Values(TFailureCase{"frame_mismatch_reconnects_uncounted", vxsim::TSimFault::WrongComplement, 0},
                      TFailureCase{"reply_failure_counts_one", vxsim::TSimFault::WrongStatus, 1},
                      // A read whose header never comes is a reply failure, time-out included.
                      TFailureCase{"no_answer_counts_one", vxsim::TSimFault::Silence, 1},
                      // A time-out inside the reply is a port failure; the wait for a late reply counts it.
                      TFailureCase{"missing_end_sync_counts_one", vxsim::TSimFault::NoEndSync, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ComThreadFailures, FourthFailedExchangeLosesTheLinkAndDropsTheRing)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Line->ClearRecord();
    const std::size_t before = session.Messages().size();
    // Without the once flag the fault stays until it is cleared, so every repetition fails as
    // well.
    session.Motor().SetFault({vxsim::TSimFault::WrongComplement, 0});
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    session.Thread->QueueReadRegister(255, 11, -1, false, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkLost, 0));
    // The failed read ran four times; the one behind it never ran.
    std::size_t reads10 = 0, reads11 = 0;
    for (const auto& f : session.Line->Frames()) {
        // Params holds the address first and the register second; the size check keeps shorter
        // frames from being read past their end.
        if (f.Command == 'P' && f.Params.size() > 1) {
            reads10 += f.Params[1] == 10;
            reads11 += f.Params[1] == 11;
        }
    }
    EXPECT_EQ(reads10, 4u);
    EXPECT_EQ(reads11, 0u);
    // Frame mismatches are not counted as errors, so the count stays at zero although the link was
    // lost.
    EXPECT_EQ(session.Thread->ErrorCount(), 0);
    session.Motor().ClearFault();
    // The first identification is still on record, so the reconnect is the second.
    ASSERT_TRUE(session.WaitForIdentified(2));
    EXPECT_TRUE(session.Thread->IsQueueEmpty());
    // The read of register 11 was dropped with the ring; had it survived, its value would have
    // been posted after the reconnect.
    EXPECT_EQ(IndexOf(session.Messages(), before, WM_VX_REGVALUE, 11), std::string::npos);
}

} // namespace
