// The module polls and module jobs against simulated modules on a pseudo-terminal.
#include "LinkJobsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

using namespace vx;
using namespace vxtest;
using namespace vxsim;

namespace {

// The tests fit a simulated module to a simulated motor, let the worker thread identify both, and
// check polls and queued jobs from three sides: the messages posted, the frames on the line and
// what the module itself recorded. TModuleSession holds that setup, and Start has to succeed
// before polls are reset or jobs queued. Waiting through the session lets messages be handled,
// whereas WaitOnLine holds them back to imitate a busy window. Silence is provoked by replacing
// the motor's handler for a single command byte. The bound here is a ceiling for slow machines,
// not an expected duration.
constexpr int ModuleJobBoundMs = 20000;

struct TModuleSession {
    TComSession Session;
    std::shared_ptr<TSimModule> Module;
    TBufferCopies Copies;

    // Module answers come from a simulator thread that a loaded machine can hold back past one
    // time-out of factor 1; a job that is about what is sent takes a longer one. A case that
    // is about the time-outs themselves keeps factor 1.
    TModuleSession(int family, int moduleType, int timeoutFactor = 3) : Session(family)
    {
        // Both steps come before Start, so the module is already there when the worker begins to
        // identify, and the longer time-out holds from the first request.
        Module = TSimModule::Fit(Session.Motor(), moduleType, family);
        Thread().FTimeoutMultiplier = timeoutFactor;
    }
    ComThread& Thread() { return *Session.Thread; }
    bool Start()
    {
        if (!Session.StartAndIdentify())
            return false;
        // An identified motor is not enough: the polls and module jobs depend on the module type,
        // so Start also waits until the worker reports the type that was fitted.
        return WaitUntil([&] { return Thread().ModuleType() == Module->Type(); }, ModuleJobBoundMs);
    }
    // An empty w or l matches any value. The count covers the messages recorded so far, not just
    // new ones, so a caller that wants a further message has to pass a higher count.
    bool Wait(std::uint32_t code, std::optional<std::intptr_t> w = {}, std::optional<std::intptr_t> l = {},
              std::size_t count = 1)
    {
        return Session.WaitForMessage(code, w, l, count, ModuleJobBoundMs);
    }
};

TEST(ModulePolls, ProfibusStatusOfFifteenBytesIsPostedAndSixteenFails)
{
    TModuleSession s(0, SimModuleType::Profibus);
    TBytes fifteen;
    for (int i = 0; i < 15; ++i)
        fifteen.push_back(static_cast<std::uint8_t>(0x10 + i));
    s.Module->SetStatus(fifteen);
    s.Copies.Copy(s.Session.Target, WM_VX_PROFIBUSSTATUS);
    ASSERT_TRUE(s.Start());
    s.Thread().ResetPollList();
    ASSERT_TRUE(s.Wait(WM_VX_PROFIBUSSTATUS, {}, 15));
    EXPECT_EQ(s.Copies.Of(WM_VX_PROFIBUSSTATUS).front(), fifteen);

    s.Module->SetStatus(TBytes(16, 1));
    // Clearing Busy plays the part of a handler that has read the record. While it is set the poll
    // is skipped, and the sixteen-byte answer would not be fetched.
    s.Thread().FProfibusStatus.Busy = false;
    ASSERT_TRUE(s.Wait(WM_VX_LINK, lkErrorCount, 1));
    // The count is still the one from the fifteen-byte answer: the longer one raised the error
    // count and posted no status.
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROFIBUSSTATUS), 1u);
}

TEST(ModulePolls, ABusyRecordSkipsItsPollUntilTheHandlerHasReadIt)
{
    TModuleSession s(0, SimModuleType::RidaDid);
    s.Module->SetStatus({1, 2, 3, 4, 5, 6, 7, 8});
    s.Copies.Copy(s.Session.Target, WM_VX_RIDADIDSTATUS);
    ASSERT_TRUE(s.Start());
    s.Thread().ResetPollList();
    // This cyclic read keeps 'P' frames coming while the status poll is skipped, so their number
    // shows that the worker goes round its list.
    s.Thread().QueueReadRegister(255, 5, -1, true, 2);
    ASSERT_TRUE(s.Wait(WM_VX_RIDADIDSTATUS, {}, 8));
    EXPECT_EQ(s.Copies.Of(WM_VX_RIDADIDSTATUS).front(), (TBytes{1, 2, 3, 4, 5, 6, 7, 8}));
    // Many rounds of the poll list later the record is still unread, and the poll stays away.
    const std::size_t reads = FramesWith(*s.Session.Line, 'P');
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*s.Session.Line, 'P') >= reads + 20; }, ModuleJobBoundMs));
    EXPECT_EQ(s.Module->StatusReads(), 1);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_RIDADIDSTATUS), 1u);

    // With the record released the same status is fetched and posted a second time, which shows
    // that the poll was held back and not dropped.
    s.Thread().FRidaDidStatus.Busy = false;
    ASSERT_TRUE(s.Wait(WM_VX_RIDADIDSTATUS, {}, 8, 2));
}

TEST(ModulePolls, ProfibusTimeOutsAreExemptOnlyThreeTimesInARow)
{
    TModuleSession s(0, SimModuleType::Profibus, 1);
    ASSERT_TRUE(s.Start());
    // The module stops answering, as when the motor is unplugged.
    s.Session.Motor().SetCommandHandler(0x40, [](TSimMotor&, const TSimFrame&) { return std::nullopt; });
    s.Session.Line->ClearRecord();
    s.Thread().ResetPollList();
    ASSERT_TRUE(s.Wait(WM_VX_LINK, lkErrorCount, 1));
    // Three time-outs pass without being counted, and the fourth raises the error count to 1.
    EXPECT_EQ(FramesWith(*s.Session.Line, 0x40), 4u);
}

TEST(ModulePolls, CanOpenTextArrivesNulTerminatedAndAnEmptyTextSendsNothing)
{
    TModuleSession s(0, SimModuleType::CanOpen);
    s.Module->SetText({});
    s.Copies.Copy(s.Session.Target, WM_VX_CANOPENTEXT);
    ASSERT_TRUE(s.Start());
    s.Thread().ResetPollList();
    // Three reads prove that the poll is running, so the missing message means that the empty text
    // was held back and not that nobody asked.
    ASSERT_TRUE(WaitUntil([&] { return s.Module->StatusReads() >= 3; }, ModuleJobBoundMs));
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_CANOPENTEXT), 0u);

    s.Module->SetText({'H', 'e', 'l', 'l', 'o'});
    // Five letters and the terminating zero make a length of 6.
    ASSERT_TRUE(s.Wait(WM_VX_CANOPENTEXT, {}, 6));
    EXPECT_EQ(s.Copies.Of(WM_VX_CANOPENTEXT).front(), (TBytes{'H', 'e', 'l', 'l', 'o', 0}));
}

TEST(ModulePolls, EthernetStatusSetsTheSlowModuleFlagOnlyFromFifteenBytesOn)
{
    TModuleSession s(0, 52);
    std::vector<bool> slow;
    // The flag is sampled while the message is handled, because a later poll may change it. One
    // entry is added for each message, so slow[i] belongs to the i-th status message below.
    s.Session.Target.OnCode(WM_VX_ETHERNETSTATUS, [&](TMessage&) { slow.push_back(s.Thread().Port().FSlowModule); });
    ASSERT_TRUE(s.Start());
    TBytes status(15, 0);
    // Index 14 is the last of fifteen bytes, so a ten-byte block has no such byte and cannot
    // change the flag either way.
    status[14] = 1;
    s.Module->SetStatus(status);
    s.Thread().ResetPollList();
    ASSERT_TRUE(s.Wait(WM_VX_ETHERNETSTATUS, {}, 15));
    s.Module->SetStatus(TBytes(10, 0));
    ASSERT_TRUE(s.Wait(WM_VX_ETHERNETSTATUS, {}, 10));
    s.Module->SetStatus(TBytes(15, 0));
    // Fifteen-byte messages already exist from the first phase, so the wait has to ask for one
    // more than are recorded now.
    const std::size_t before = CountOf(s.Session.Messages(), WM_VX_ETHERNETSTATUS, {}, 15);
    ASSERT_TRUE(s.Wait(WM_VX_ETHERNETSTATUS, {}, 15, before + 1));
    const auto statuses = s.Session.Target.MessagesWithCode(WM_VX_ETHERNETSTATUS);
    ASSERT_EQ(slow.size(), statuses.size());
    EXPECT_TRUE(slow.front());
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i].LParam == 10) {
            EXPECT_TRUE(slow[i]) << "a short block keeps the flag";
        }
    }
    EXPECT_FALSE(slow.back());
}

// The module's register commands stop answering while the motor goes on answering the rest.
void SilenceModuleCommand(TSimMotor& motor, std::uint8_t command)
{
    // An empty optional means no reply. The request still appears in the line record, so
    // unanswered attempts can be counted.
    motor.SetCommandHandler(command, [](TSimMotor&, const TSimFrame&) { return std::nullopt; });
}

// Waits on the line alone, so that no message is handled meanwhile.
bool WaitOnLine(const TSimLine& line, const std::function<bool()>& condition)
{
    TStopwatch watch;
    while (!condition()) {
        if (watch.ElapsedMs() > ModuleJobBoundMs)
            return false;
        // The wait ends with the next frame or after 100 ms, so the condition and the time bound
        // are looked at again even on a silent line.
        line.WaitForFrames(line.Frames().size() + 1, 100);
    }
    return true;
}

std::size_t ModuleReadsOf(const TSimLine& line, int n)
{
    // The whole parameter block has to match, with the module register in the fourth byte:
    // register 7 is FF 04 00 07 00 00. Reads that differ in any other byte are not counted.
    const TBytes request{0xFF, 4, 0, static_cast<std::uint8_t>(n), 0, 0};
    const auto reads = ParamsOf(line, 0x84);
    return static_cast<std::size_t>(std::count(reads.begin(), reads.end(), request));
}

TEST(ModulePolls, AnEthernetAddressReadWithoutAnswerFailsThePollAndTheMotorIsReportedLost)
{
    TModuleSession s(0, 52, 1);
    ASSERT_TRUE(s.Start());
    SilenceModuleCommand(s.Session.Motor(), 0x84);
    s.Session.Line->ClearRecord();
    // Identification has already posted link messages, so the searches below start behind them.
    const std::size_t before = s.Session.Messages().size();
    s.Thread().ResetPollList();
    ASSERT_TRUE(s.Session.WaitFor(
        [&](const auto& all) { return IndexOf(all, before, WM_VX_LINK, lkLost, 0) != std::string::npos; }, ModuleJobBoundMs));
    const auto& all = s.Session.Messages();
    EXPECT_NE(IndexOf(all, before, WM_VX_LINK, lkErrorCount), std::string::npos);
    EXPECT_EQ(IndexOf(all, before, WM_VX_ETHERNETADDR), std::string::npos) << "no zeros posted for a silent module";
    // The poll gives up at its first read each time instead of trying the others.
    EXPECT_EQ(ModuleReadsOf(*s.Session.Line, 7), 0u);
}

TEST(ModulePolls, EachEthernetAddressMessageKeepsTheAddressItWasPostedWith)
{
    using TBlock = std::array<std::int32_t, 3>;
    const TBlock first{0x0A000001, static_cast<std::int32_t>(0xFF000000), 0x0A0000FE};
    const TBlock second{static_cast<std::int32_t>(0xC0A80002), static_cast<std::int32_t>(0xFFFFFF00),
                        static_cast<std::int32_t>(0xC0A80001)};
    TModuleSession s(0, 52);
    auto setAddress = [&](const TBlock& block) {
        for (int i = 0; i < 3; ++i)
            s.Module->SetRegister(3 + i, block[static_cast<std::size_t>(i)]);
    };
    setAddress(first);
    // No text and no status: their polls send nothing, so the worker never waits for the window.
    s.Module->SetText({});
    s.Module->SetStatus({});
    std::vector<TBlock> handled;
    // The values are taken through the pointer when the message is handled, not when it was
    // posted. If the worker reused one block for its polls, the first message handled here would
    // already show a later address.
    s.Session.Target.OnCode(WM_VX_ETHERNETADDR, [&](TMessage& m) {
        handled.push_back(reinterpret_cast<const EthernetAddressBlock*>(m.LParam)->Values);
    });
    ASSERT_TRUE(s.Start());
    s.Session.Line->ClearRecord();
    s.Thread().ResetPollList();
    // The window is busy: the first poll has posted when the second one begins; the module's
    // address changes before the third one reads it.
    ASSERT_TRUE(WaitOnLine(*s.Session.Line, [&] { return ModuleReadsOf(*s.Session.Line, 47) >= 2; }));
    setAddress(second);
    ASSERT_TRUE(WaitOnLine(*s.Session.Line, [&] { return ModuleReadsOf(*s.Session.Line, 47) >= 4; }));
    ASSERT_TRUE(s.Wait(WM_VX_ETHERNETADDR, {}, {}, 3));
    EXPECT_EQ(handled.front(), first);
    // The message at index 1 is left unchecked, because the address changes while its poll may
    // still be reading.
    EXPECT_EQ(handled.at(2), second);
}

TEST(ModuleJobs, DeviceNetSetupSendsNodeAndBaudIndex)
{
    TModuleSession s(0, SimModuleType::DeviceNet);
    ASSERT_TRUE(s.Start());
    // The baud index is passed first and the node second, but the frame carries them the other way
    // round: 63, then 2. The 2 ahead of them is the number of bytes that follow.
    s.Thread().QueueDeviceNetSetup(2, 63);
    ASSERT_TRUE(WaitUntil([&] { return !s.Module->SetupFrame().empty(); }, ModuleJobBoundMs));
    EXPECT_EQ(s.Module->SetupFrame(), (TBytes{0xFF, 2, 63, 2}));
}

TEST(ModuleJobs, EepromWriteWaitsThroughBusyAnswersAndEndsAtFullProgress)
{
    TModuleSession s(0, SimModuleType::RidaDid);
    s.Module->SetEepromWriteMs(3000);
    ASSERT_TRUE(s.Start());
    s.Thread().QueueModuleCommand('5');
    ASSERT_TRUE(s.Session.WaitFor(
        [](const auto& all) {
            // Progress of other jobs can reach 100 too, so the message also has to carry a text
            // number from 300 up.
            return std::any_of(all.begin(), all.end(), [](const auto& m) {
                return m.Code == WM_VX_PROGRESS && m.WParam == 100 && m.LParam >= 300;
            });
        },
        ModuleJobBoundMs));
    EXPECT_GT(s.Module->BusyAnswers(), 10);
    // The command is sent once. The busy answers are waited out without starting the write again,
    // and they leave the error count at 0.
    EXPECT_EQ(s.Module->Commands(), (std::vector<int>{'5'}));
    for (const auto& m : s.Session.Messages()) {
        if (m.Code == WM_VX_PROGRESS && m.LParam >= 300) {
            EXPECT_LE(m.WParam, 100);
        }
    }
    EXPECT_EQ(s.Thread().ErrorCount(), 0);
}

TEST(ModuleJobs, FormatDownloadWritesAddressAndZeroSearchAndReportsEachBlock)
{
    TModuleSession s(0, SimModuleType::RidaDid);
    ASSERT_TRUE(s.Start());
    std::vector<std::uint8_t> image(512);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    s.Thread().QueueFormatDownload(image.data(), true, 9);
    ASSERT_TRUE(s.Wait(WM_VX_PROGRESS, 100, 87));
    // The job patches the caller's own buffer. The pattern would give 221 at index 507 and 228 at
    // 508, so the 9 and the 28 can only come from the job.
    EXPECT_EQ(image[507], 9);
    EXPECT_EQ(image[508], 28);
    EXPECT_EQ(s.Module->FormatImage(), image);
    std::vector<std::intptr_t> percents;
    for (const auto& m : s.Session.Messages())
        if (m.Code == WM_VX_PROGRESS && m.LParam == 87)
            percents.push_back(m.WParam);
    // Four steps after the zero divide the 512 bytes into blocks of 128.
    EXPECT_EQ(percents, (std::vector<std::intptr_t>{0, 25, 50, 75, 100}));
}

TEST(ModuleJobs, ModuleRegisterWritesCountIntoTheWriteProgressAsDone)
{
    TModuleSession s(0, 52);
    ASSERT_TRUE(s.Start());
    s.Thread().ResetWriteProgress();
    // The module register number goes into the upper half of the address, so 8 << 16 reaches
    // module register 8.
    s.Thread().QueueWriteModuleRegister(255, 8 << 16, 1234, 4);
    s.Thread().QueueWriteRegister(255, 5, 77, 2);
    s.Thread().QueueWriteModuleRegister(255, 9 << 16, -5, 4);
    s.Thread().SetWriteProgressText("Writing");
    ASSERT_TRUE(s.Wait(WM_VX_PROGRESS, 100, 87));
    EXPECT_EQ(s.Module->Register(8), 1234);
    EXPECT_EQ(s.Module->Register(9), -5);
    // With three writes queued, one done gives 33 and two give 66, cut to whole percents. The
    // motor write in the middle and the module writes around it count alike.
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROGRESS, 33, 87), 1u);
    EXPECT_EQ(CountOf(s.Session.Messages(), WM_VX_PROGRESS, 66, 87), 1u);
}

TEST(ModuleJobs, AModuleRegisterWriteNeverAcknowledgedIsCountedAsAnErrorAndNeverAsDone)
{
    TModuleSession s(0, 52, 1);
    ASSERT_TRUE(s.Start());
    SilenceModuleCommand(s.Session.Motor(), 0x83);
    const std::size_t before = s.Session.Messages().size();
    s.Thread().ResetWriteProgress();
    s.Thread().QueueWriteModuleRegister(255, 8 << 16, 1234, 4);
    s.Thread().SetWriteProgressText("Writing");
    ASSERT_TRUE(s.Session.WaitFor(
        [&](const auto& all) { return IndexOf(all, before, WM_VX_LINK, lkErrorCount) != std::string::npos; }, ModuleJobBoundMs));
    // It is tried again after the reconnects, until the motor is identified anew without it.
    ASSERT_TRUE(s.Session.WaitFor(
        [&](const auto& all) {
            // The identification is searched for from the loss onwards, so an earlier one cannot
            // satisfy the wait.
            const std::size_t lost = IndexOf(all, before, WM_VX_LINK, lkLost, 0);
            return lost != std::string::npos && IndexOf(all, lost, WM_VX_LINK, lkIdentified) != std::string::npos;
        },
        ModuleJobBoundMs));
    EXPECT_EQ(IndexOf(s.Session.Messages(), before, WM_VX_PROGRESS, {}, 87), std::string::npos);
    // The replaced handler keeps the write from the module, so its register stays at 0 however
    // often the job is tried.
    EXPECT_EQ(s.Module->Register(8), 0);
}

TEST(ModuleJobs, RawWriteTakesAtMost104Bytes)
{
    TModuleSession s(0, SimModuleType::Fs);
    ASSERT_TRUE(s.Start());
    TBytes settings(38);
    for (std::size_t i = 0; i < settings.size(); ++i)
        settings[i] = static_cast<std::uint8_t>(i + 1);
    // This is one byte over the limit. It is offered ahead of the good block, so if it had been
    // queued it would be the first raw write below.
    const TBytes tooLong(105, 0x5A);
    EXPECT_FALSE(s.Thread().QueueRawModuleWrite(tooLong.data(), static_cast<int>(tooLong.size())));
    EXPECT_TRUE(s.Thread().QueueRawModuleWrite(settings.data(), static_cast<int>(settings.size())));
    ASSERT_TRUE(WaitUntil([&] { return !s.Module->RawWrites().empty(); }, ModuleJobBoundMs));
    ASSERT_EQ(s.Module->RawWrites().size(), 1u);
    EXPECT_EQ(s.Module->RawWrites().front(), settings);
}

TEST(ModuleJobs, SetupWriteIsQueuedOnlyForEthernetModules)
{
    TModuleSession s(0, SimModuleType::Profibus);
    ASSERT_TRUE(s.Start());
    EthernetSetupBlock block;
    s.Thread().SetEthernetSetupBlock(block);
    // Other requests may be waiting already, so the test compares the number before and after
    // instead of expecting an empty queue.
    const int before = s.Thread().PendingRequests();
    s.Thread().QueueEthernetSetupWrite();
    EXPECT_EQ(s.Thread().PendingRequests(), before);
}

TEST(ModuleJobs, EthernetSaveResetAndApplyOverAComPort)
{
    TModuleSession s(17, 53);
    ASSERT_TRUE(s.Start());
    s.Thread().QueueEthernetSaveInFlash();
    ASSERT_TRUE(WaitUntil([&] { return s.Module->CommandRegisterWrites().size() == 1; }, ModuleJobBoundMs));
    s.Thread().QueueEthernetReset();
    // The reset leaves the thread to identify the motor again.
    ASSERT_TRUE(s.Session.WaitForIdentified(2, ModuleJobBoundMs));
    // The remaining module retries are dropped so that the thread settles in its queue state
    // before the apply is queued.
    s.Thread().FModuleRetries = 0;
    ASSERT_TRUE(WaitUntil([&] { return s.Thread().FState == csRunQueue; }, ModuleJobBoundMs));
    s.Thread().QueueEthernetApply();
    ASSERT_TRUE(s.Wait(WM_VX_LINK, lkResetting));
    ASSERT_TRUE(s.Session.WaitForIdentified(3, ModuleJobBoundMs));
    // The order is that of the jobs: save, reset, apply.
    EXPECT_EQ(s.Module->CommandRegisterWrites(), (std::vector<std::int32_t>{272, 257, 16}));
    // Over a COM port the apply reports the restart, and the motor is identified after it.
    const auto& all = s.Session.Messages();
    EXPECT_NE(IndexOf(all, IndexOf(all, 0, WM_VX_LINK, lkResetting), WM_VX_LINK, lkIdentified), std::string::npos);
    EXPECT_EQ(s.Thread().ErrorCount(), 0);
}

TEST(ModuleIdentification, Family17FindsItsEthernetModuleByRegister168AndReadsTheInfoBlock)
{
    TModuleSession s(17, 53);
    s.Module->SetFirmwareWord(0x1234);
    std::vector<TBytes> ethernet;
    // The handler is in place before Start because the information is posted in the course of
    // identification. It may arrive more than once, so the last copy is the one checked.
    s.Session.Target.OnCode(WM_VX_MODULEINFO, [&](TMessage& m) {
        if (const auto* blocks = m.PayloadAs<TModuleInfoBlocks>())
            ethernet.emplace_back(blocks->Ethernet.begin(), blocks->Ethernet.end());
    });
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Wait(WM_VX_MODULEINFO));
    ASSERT_FALSE(ethernet.empty());
    EXPECT_EQ(ethernet.back(), s.Module->InfoBlock());
    // The firmware word 0x1234 is stored high byte first, so byte 134 is 0x12.
    EXPECT_EQ(ethernet.back()[134], 0x12);
}

TEST(ModuleIdentification, ASilentInfoBlockHoldsTheIdentificationForFiveSecondsAtMost)
{
    TModuleSession s(17, 53, 1);
    s.Session.Motor().SetCommandHandler(0x86, [](TSimMotor&, const TSimFrame&) { return std::nullopt; });
    TStopwatch watch;
    ASSERT_TRUE(s.Start());
    // Five seconds of attempts, the other identification reads and a generous margin.
    EXPECT_LT(watch.ElapsedMs(), 15000.0);
    // Two or more requests show that the silent block was asked for again and not given up after
    // the first time-out.
    EXPECT_GE(FramesWith(*s.Session.Line, 0x86), 2u);
}

} // namespace
