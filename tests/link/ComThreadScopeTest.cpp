// The scope's sampling and upload jobs against the simulated motor's scope.
#include "LinkJobsFixture.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;
using namespace vxsim;

namespace {

// Queues sampling and upload jobs on a live communication thread, then checks the window messages
// they post, the frames seen on the line and the data left behind. A typical case builds a
// TScopeSession, calls Start, queues a job and blocks until its closing message: WM_VX_SAMPLESTATE
// with 2 for sampling, WM_VX_SCOPEUPLOADDONE for an upload. The jobs write results into the
// caller's own TSampleSet or SSampleSetup through the queued pointer, so that object must stay
// alive until the closing message. Among the other sampling states, 1 appears while a register
// trigger is awaited, 3 once sampling is triggered, and 4 ahead of 3 in the pre-trigger run.
constexpr int ScopeJobBoundMs = 30000;

// Bundles a communication session with the simulated scope installed on its motor. Session is
// declared before Scope because the constructor body needs the finished session's motor to install
// the scope on.
struct TScopeSession {
    TComSession Session;
    std::shared_ptr<TSimScope> Scope;

    explicit TScopeSession(int family) : Session(family)
    {
        Scope = TSimScope::Install(Session.Motor(), family);
        Session.Line->SetPacingBaud(0);
    }
    // Has to succeed before a job is queued, since the queue calls refuse work while the link is
    // not running. The family is written to the thread after identification, so that the jobs take
    // the path of the family the test names.
    bool Start(int family)
    {
        if (!Session.StartAndIdentify())
            return false;
        Thread().FFamily = family;
        return true;
    }
    ComThread& Thread() { return *Session.Thread; }
    WindowId Window() const { return Session.Target.Id(); }
    // Keeps arrival order and repeats, so comparing the whole vector also catches a state that is
    // missing, doubled or out of order, which waiting for a single message would not.
    std::vector<std::intptr_t> States() const
    {
        std::vector<std::intptr_t> states;
        for (const auto& m : Session.Messages())
            if (m.Code == WM_VX_SAMPLESTATE)
                states.push_back(m.WParam);
        return states;
    }
};

// Channel c starts out on motor slot c, so the expected signal of a channel is that of its own
// index unless a test changes MotorSlot. The returned pointer owns the set; tests hand the thread
// only the raw pointer and must keep the owner in scope while the upload runs.
std::unique_ptr<TSampleSet> MakeSet(int samples, int preTrigger, int channels)
{
    auto set = std::make_unique<TSampleSet>();
    set->Count = samples;
    set->PreTrigger = preTrigger;
    for (int c = 0; c < channels; ++c)
        set->AddChannel(std::make_unique<SChannelData>(samples)).MotorSlot = c;
    return set;
}

// Only the entries of the given family are filled in, as sample counts and channel registers are
// kept per family. The channel registers start at -1, and a test that wants a channel overwrites
// its entry, as the family 17 pre-trigger test does with channel 1.
SSampleSetup SampleSetupFor(int family, int kind)
{
    SSampleSetup setup = SSampleSetup::Empty();
    setup.TriggerKind = kind;
    setup.SampleCount[family] = 100;
    for (auto& channel : setup.Channels)
        channel.Register[family] = -1;
    setup.SampleWait = 50;
    return setup;
}

TEST(ScopeUpload, Family17FetchesDeltaCodedBlocksFromBeforeTheTrigger)
{
    TScopeSession s(17);
    ASSERT_TRUE(s.Start(17));
    auto set = MakeSet(150, 50, 4);
    s.Thread().QueueScopeUpload(s.Window(), set.get());
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 150, 0, 1, ScopeJobBoundMs));
    // Each pair is a start relative to the trigger and a length. With 50 of the 150 samples before
    // the trigger, the first block starts at -50; -50 + 64 = 14 and 14 + 64 = 78 give the next
    // starts, and 150 - 128 = 22 samples remain for the last block.
    EXPECT_EQ(s.Scope->BlockRequests(), (std::vector<std::pair<int, int>>{{-50, 64}, {14, 64}, {78, 22}}));
    const auto blocks = ParamsOf(*s.Session.Line, 'S');
    ASSERT_FALSE(blocks.empty());
    // The start goes out as a signed 16-bit value, high byte first: 0xFFCE is 65486, and 65486 -
    // 65536 = -50. The last byte is the block length of 64.
    EXPECT_EQ(blocks.front(), (TBytes{0xFF, 0xCE, 0xFF, 64}));
    // Index 0 of the set is the oldest sample, not the trigger: k = 0 must hold the signal at -50,
    // and the trigger itself sits at k = 50. An error in decoding one delta would carry into the
    // samples after it, hence the check of all 150.
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 150; ++k)
            ASSERT_EQ(set->Channels[static_cast<std::size_t>(c)]->Sample(static_cast<std::size_t>(k)), TSimScope::Signal(c, k - 50))
                << "channel " << c << " sample " << k;
    EXPECT_EQ(set->Revcounts, 25600);
    // The progress moves after every block.
    std::vector<std::intptr_t> progress;
    for (const auto& m : s.Session.Messages())
        if (m.Code == WM_VX_PROGRESS && m.LParam == 87)
            progress.push_back(m.WParam);
    // The percentages are rounded down: 64 of 150 samples is 42.67, giving 42; 128 of 150 is 85.3,
    // giving 85; the last block completes 100. The leading 0 is posted before a block has arrived.
    EXPECT_EQ(progress, (std::vector<std::intptr_t>{0, 42, 85, 100}));
}

// Covers the path without blocks, once with 16-bit and once with 32-bit samples. Wide selects
// which reference signal the stored values are compared with.
TEST(ScopeUpload, OtherFamiliesFetchOneSamplePerRequest)
{
    struct TCase {
        int Family;
        bool Wide;
    };
    for (const TCase& c : {TCase{0, false}, TCase{6, true}}) {
        TScopeSession s(c.Family);
        ASSERT_TRUE(s.Start(c.Family));
        auto set = MakeSet(25, 0, 3);
        s.Thread().QueueScopeUpload(s.Window(), set.get());
        ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 25, {}, 1, ScopeJobBoundMs)) << c.Family;
        for (int ch = 0; ch < 3; ++ch)
            for (int k = 0; k < 25; ++k) {
                const std::int32_t expected = c.Wide ? TSimScope::Signal32(ch, k) : TSimScope::Signal(ch, k);
                ASSERT_EQ(set->Channels[static_cast<std::size_t>(ch)]->Sample(static_cast<std::size_t>(k)), expected)
                    << c.Family << " channel " << ch << " sample " << k;
            }
        // One request brings back the sample of all three channels together, so 25 samples cost 25
        // requests and not 75.
        EXPECT_EQ(s.Scope->SampleRequests(), 25);
        EXPECT_GT(s.Session.Target.MessagesWithCode(WM_VX_SCOPEUPLOADDONE).back().LParam, 25);
    }
}

// The position of a channel in the set and its slot in the motor's reply are independent. Both the
// block path (family 17) and the single-sample path (family 0) must look data up by MotorSlot;
// going by index would put slot 0's signal into the first channel.
TEST(ScopeUpload, AChannelTakesTheSamplesOfItsMotorSlot)
{
    // Channels 1 and 2 of the setup were none: the set holds the channels of slots 2 and 3.
    for (int family : {17, 0}) {
        TScopeSession s(family);
        ASSERT_TRUE(s.Start(family));
        auto set = MakeSet(20, 0, 3);
        set->Channels[0]->MotorSlot = 2;
        set->Channels[1]->MotorSlot = 3;
        set->Channels[2]->MotorSlot = -1;  // no slot: receives nothing
        s.Thread().QueueScopeUpload(s.Window(), set.get());
        ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 20, {}, 1, ScopeJobBoundMs)) << family;
        for (int k = 0; k < 20; ++k) {
            ASSERT_EQ(set->Channels[0]->Sample(static_cast<std::size_t>(k)), TSimScope::Signal(2, k)) << family << " " << k;
            ASSERT_EQ(set->Channels[1]->Sample(static_cast<std::size_t>(k)), TSimScope::Signal(3, k)) << family << " " << k;
            ASSERT_EQ(set->Channels[2]->Sample(static_cast<std::size_t>(k)), 0) << family << " " << k;
        }
    }
}

TEST(ScopeUpload, WidensTheSixteenBitSamplesOfAThirtyTwoBitRegister)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    auto set = MakeSet(2, 0, 1);
    // A relative channel needs StartValue because the reply carries only the low 16 bits of the
    // register. The start supplies the upper half, and later samples are followed from there by
    // their differences.
    set->Channels[0]->Relative = true;
    set->Channels[0]->StartValue = 0x0001F000;
    // The first two bytes of each reply are the sample, low byte first: 0xF001, then 0x0FFF.
    s.Scope->ScriptSampleReplies({{0x01, 0xF0, 0, 0, 0, 0, 0, 0}, {0xFF, 0x0F, 0, 0, 0, 0, 0, 0}});
    s.Thread().QueueScopeUpload(s.Window(), set.get());
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(set->Channels[0]->Sample(0), 0x1F001);
    // The low half wraps between the samples: 0x0FFF - 0xF001 is -57346, and modulo 65536 that is
    // a step of +8190. The value therefore rises from 0x1F001 to 0x20FFF instead of falling back
    // by 57346.
    EXPECT_EQ(set->Channels[0]->Sample(1) - set->Channels[0]->Sample(0), 8190);
}

TEST(ScopeUpload, AReplyOfLength120FailsTheUploadWhichRunsAgain)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    auto set = MakeSet(3, 0, 1);
    // Only one bad reply is scripted, so the repeated upload gets the ordinary signal and can
    // finish. The test then expects exactly one counted error together with correct data.
    s.Scope->ScriptSampleReplies({TBytes(120, 1)});
    s.Thread().QueueScopeUpload(s.Window(), set.get());
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 3, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_LINK, lkErrorCount, 1), 1u);
    EXPECT_EQ(set->Channels[0]->Sample(2), TSimScope::Signal(0, 2));
}

TEST(ScopeSampling, ManualTriggerOnFamily0StartsSamplingThroughRegister36)
{
    TScopeSession s(0);
    s.Session.Motor().SetRegister(36, 0x0101);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkManual);
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{3, 2}));
    // The start sets bits 6 and 7 and keeps what was there: 0x0101 | 0x00C0 = 0x01C1. The non-zero
    // initial value is what reveals a plain overwrite.
    EXPECT_EQ(s.Session.Motor().Register(36), 0x01C1);
}

TEST(ScopeSampling, Family17ManualTriggerRunsThePreTriggerStep)
{
    TScopeSession s(17);
    ASSERT_TRUE(s.Start(17));
    SSampleSetup setup = SampleSetupFor(17, tkManual);
    setup.PreTriggerSamples = 30;
    setup.Channels[1].Register[17] = 7;
    // For a relative channel the job reads the register's current value and stores it in the
    // caller's record as StartValue, which is checked at the end. The register is therefore loaded
    // before the job is queued.
    setup.Channels[1].Relative = 1;
    s.Session.Motor().SetRegister(7, 0x00023456);
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{4, 3, 2}));
    // SampleSetupFor asks for 100 samples; with 30 of them before the trigger, 70 are left to
    // record after it, and that is the number written.
    EXPECT_EQ(WritesOf(*s.Session.Line, 116), (std::vector<int>{70}));
    EXPECT_EQ(WritesOf(*s.Session.Line, 118), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(setup.Channels[1].StartValue, 0x00023456);
}

TEST(ScopeSampling, AnAbortedWaitPostsStateTwoWithoutThree)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkRegister);
    setup.TriggerRegister = 5;
    setup.CompareOperator = 0;
    setup.CompareRaw = 12345;  // never
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 1, {}, 1, ScopeJobBoundMs));
    // Waits until register reads have gone over the line, so that the abort lands in a running
    // trigger wait and not before the job has begun.
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= 5; }, ScopeJobBoundMs));
    s.Thread().AbortSampling();
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{1, 2}));
    // Family 0 starts sampling through register 36, so the absence of writes to it shows that the
    // aborted job never started a recording.
    EXPECT_TRUE(WritesOf(*s.Session.Line, 36).empty());
}

TEST(ScopeSampling, BitTriggerWaitsForTheBitOfItsFamilyInRegister35)
{
    // Item 7, "Under voltage": bit 12 on family 0, bit 9 on every other family.
    struct TCase {
        int Family;
        int Bit;
    };
    for (const TCase& c : {TCase{0, 12}, TCase{1, 9}, TCase{14, 9}, TCase{17, 9}}) {
        TScopeSession s(c.Family);
        ASSERT_TRUE(s.Start(c.Family));
        // The other family's bit is set: it must not trigger.
        const int otherBit = c.Bit == 9 ? 12 : 9;
        s.Session.Motor().SetRegister(35, 1 << otherBit);
        SSampleSetup setup = SampleSetupFor(c.Family, tkBit);
        setup.BitIndex = 7;
        setup.BitLevelHigh = 1;
        ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
        ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= 5; }, ScopeJobBoundMs)) << c.Family;
        // Unlike the register trigger, this wait posts no state 1, so nothing at all may have
        // arrived while only the wrong bit is set.
        EXPECT_TRUE(s.States().empty()) << c.Family;
        // The wrong bit stays set while the right one is added, giving 0x1200 for all families
        // here. The only change the job can react to is the family's own bit.
        s.Session.Motor().SetRegister(35, (1 << otherBit) | (1 << c.Bit));
        ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs)) << c.Family;
        EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{3, 2})) << c.Family;
    }
}

// Register 5 already meets the condition when the job starts, which must not trigger. It has to be
// read as unmet once, here by going from 10 to 0, before the return to 10 counts as an edge.
TEST(ScopeSampling, EdgeTriggerWaitsForTheConditionToBeFalseOnceThenTrue)
{
    TScopeSession s(0);
    s.Session.Motor().SetRegister(5, 10);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkRegister);
    setup.TriggerRegister = 5;
    setup.CompareOperator = 0;
    setup.CompareRaw = 10;
    setup.EdgeTriggered = 1;
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 1, {}, 1, ScopeJobBoundMs));
    // Earlier reads of the session are already in the log, so the wait counts five more from this
    // point rather than a total.
    std::size_t reads = FramesWith(*s.Session.Line, 'P');
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= reads + 5; }, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{1}));
    s.Session.Motor().SetRegister(5, 0);
    // The count is taken again after the register changed, so the three further reads come after
    // the 0 was set. Going back to 10 too early could hide the low phase from the job, and the
    // edge would never be seen.
    reads = FramesWith(*s.Session.Line, 'P');
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= reads + 3; }, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{1}));
    s.Session.Motor().SetRegister(5, 10);
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{1, 3, 2}));
}

// Refusal happens in the queue call itself: it returns false and the number of pending requests
// stays as it was, so no job exists that would later post a closing message. Kind 7 and bit index
// 10 are the rejected values.
TEST(ScopeSampling, ARecordWithAnUnknownKindOrIndexIsRefused)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup unknownKind = SampleSetupFor(0, 7);
    SSampleSetup badBit = SampleSetupFor(0, tkBit);
    badBit.BitIndex = 10;
    const int before = s.Thread().PendingRequests();
    EXPECT_FALSE(s.Thread().QueueSampling(s.Window(), &unknownKind));
    EXPECT_FALSE(s.Thread().QueueSampling(s.Window(), &badBit));
    EXPECT_EQ(s.Thread().PendingRequests(), before);
}

TEST(ScopeSampling, APauseEndsATriggerWaitAsAnAbortDoes)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkRegister);
    setup.TriggerRegister = 5;
    setup.CompareRaw = 12345;  // never
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 1, {}, 1, ScopeJobBoundMs));
    s.Thread().Pause(false);
    EXPECT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    // Undoes the pause so that the session is not torn down with its thread still paused.
    s.Thread().Resume(false);
}

// The compare value is never reached and nobody aborts, so only Terminate can end the wait. The
// polling loop has to notice it by itself, or WaitForExit would run out.
TEST(ScopeSampling, AWaitWithoutLimitEndsWhenTheThreadIsTold)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkRegister);
    setup.TriggerRegister = 5;
    setup.CompareRaw = 12345;
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 1, {}, 1, ScopeJobBoundMs));
    s.Thread().Terminate();
    EXPECT_TRUE(s.Thread().WaitForExit(5000));
}

} // namespace

// A slow reply ahead in the ring, during which the scope aborts: the job that waited behind it
// does not run, whatever its kind.
TEST(ScopeJobs, AnAbortWhileTheJobWaitsInTheRingStands)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    SSampleSetup setup = SampleSetupFor(0, tkForwardBackward);
    setup.MaxDistance = 5000;
    auto set = MakeSet(10, 0, 1);
    // The fault is armed before the write is queued, so that its late reply holds up the ring. The
    // abort has to come after both jobs are queued, because queueing clears the abort flag.
    s.Session.Motor().SetFault({TSimFault::LateReply, true, 400});
    ASSERT_TRUE(s.Thread().QueueWriteRegister(1, 112, 12, 2));
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    ASSERT_TRUE(s.Thread().QueueScopeUpload(s.Window(), set.get()));
    s.Thread().AbortSampling();
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, {}, {}, 1, ScopeJobBoundMs));
    // The second message parameter tells the outcomes apart: 1 marks a sampling job that did not
    // complete, 0 one that did. A skipped upload still reports, with 0 samples, so the window is
    // not left waiting.
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_SAMPLESTATE, 2, 1), 1u);
    EXPECT_EQ(s.States(), (std::vector<std::intptr_t>{2}));
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_SCOPEUPLOADDONE, 0, 0), 1u);
    EXPECT_TRUE(WritesOf(*s.Session.Line, 3).empty());
    // The second parameter byte of a 'P' frame is the register number. A shorter frame is mapped
    // to -1, which cannot match register 3. Together with the check on writes, this shows that the
    // move job did not even look at the position.
    for (const auto& p : ParamsOf(*s.Session.Line, 'P'))
        EXPECT_NE(p.size() > 1 ? p[1] : -1, 3) << "register 3 read";
    EXPECT_EQ(s.Scope->SampleRequests(), 0);
    // The next queue clears the flag: that run goes through.
    SSampleSetup manual = SampleSetupFor(0, tkManual);
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &manual));
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, 0, 1, ScopeJobBoundMs));
}

// The acknowledgement of the backward move's write is lost: the job is not run again, so the
// motor is sent no further position.
TEST(ScopeJobs, ASamplingJobThatFailedIsNotRunAgain)
{
    TScopeSession s(14);
    ASSERT_TRUE(s.Start(14));
    SSampleSetup setup = SampleSetupFor(14, tkForwardBackward);
    setup.MaxDistance = 5000000;
    setup.ForwardMoveTime = 1500;  // the test arms the fault meanwhile
    setup.BackMoveWait = 50;
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &setup));
    // The first write to register 3 is the forward move. Seeing it means the 1500 of
    // ForwardMoveTime is running, which leaves time to arm the fault before the backward move is
    // written.
    ASSERT_TRUE(WaitUntil([&] { return WritesOf(*s.Session.Line, 3).size() == 1; }, ScopeJobBoundMs));
    s.Session.Motor().SetFault({TSimFault::NoAck, true, 0});
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, {}, 1, ScopeJobBoundMs));
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_SAMPLESTATE, 2, 1), 1u);
    // The link goes on: a later run completes, and no third position was sent before it.
    ASSERT_EQ(WritesOf(*s.Session.Line, 3).size(), 2u);
    SSampleSetup manual = SampleSetupFor(14, tkManual);
    ASSERT_TRUE(s.Thread().QueueSampling(s.Window(), &manual));
    // Waiting for the parameter 0 keeps this from being satisfied by the failed run's message,
    // which carried 1 and is still in the list.
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SAMPLESTATE, 2, 0, 1, ScopeJobBoundMs));
    EXPECT_EQ(WritesOf(*s.Session.Line, 3).size(), 2u);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_SAMPLESTATE, 2, {}), 2u);
}

// The motor goes silent with an upload queued: once the link gives up, the scope hears of it.
TEST(ScopeJobs, AnUploadTheLinkDropsPostsItsDoneMessage)
{
    TScopeSession s(0);
    ASSERT_TRUE(s.Start(0));
    auto set = MakeSet(50, 0, 1);
    s.Session.Motor().SetFault({TSimFault::Silence, false, 0});
    ASSERT_TRUE(s.Thread().QueueScopeUpload(s.Window(), set.get()));
    // A dropped upload ends with the same 0 and 0 as an aborted one, so the window needs only one
    // way to handle an upload that delivered nothing.
    ASSERT_TRUE(s.Session.WaitForMessage(WM_VX_SCOPEUPLOADDONE, 0, 0, 1, ScopeJobBoundMs));
}

// Start is deliberately not called, so the thread has no running link. The queue calls must then
// return false straight away, since no closing message would follow for a job accepted in this
// state.
TEST(ScopeJobs, NothingIsQueuedWhileTheLinkDoesNotRun)
{
    TScopeSession s(0);
    SSampleSetup setup = SampleSetupFor(0, tkManual);
    auto set = MakeSet(5, 0, 1);
    EXPECT_FALSE(s.Thread().QueueSampling(s.Window(), &setup));
    EXPECT_FALSE(s.Thread().QueueScopeUpload(s.Window(), set.get()));
    EXPECT_FALSE(s.Thread().QueueScopeUpload(s.Window(), nullptr));
}
