// The Ethernet module's jobs over the IP link: the simulated motor with an Ethernet module on
// UDP 127.0.0.2:47100.
#include "LinkJobsFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace vx;
using namespace vxtest;
using namespace vxsim;

namespace {

// The tests run the module's jobs through a worker thread that reaches the simulated motor by host
// name, and compare the module's registers, the frames sent and the order of the link messages.
// TEthernetSession prepares motor and module before it creates the thread, and sets host and
// address before the start. Each test calls StartAndIdentify first, because the jobs depend on a
// known module type and a worker that is running its queue. A test then queues its job and waits
// for a trace that the job leaves behind.
constexpr const char* ModuleMotorHost = "127.0.0.2";
constexpr int ModuleUdpJobBoundMs = 20000;
// Module types are character codes, so '4' is 52.
constexpr int EthernetModule = '4';

struct TEthernetSession {
    int Family;
    std::unique_ptr<TSimLine> Line = TSimLine::OnUdp();
    TRecordingTarget Target;
    ComThread* ThreadPtr = nullptr;
    std::unique_ptr<ComThread> Thread;
    std::shared_ptr<TSimModule> Module;

    explicit TEthernetSession(int family = 0, std::uint16_t moduleFirmware = 0x0102) : Family(family)
    {
        ApplyPreset(*Line->Motor(), family);
        Module = TSimModule::Fit(*Line->Motor(), EthernetModule, family);
        Module->SetFirmwareWord(moduleFirmware);
        Module->SetIpPath(true);
        Thread = std::make_unique<ComThread>(Target.Id(), 0, QtProcessMessages());
        ThreadPtr = Thread.get();
        InstallMainWindowAnswers(Target, ThreadPtr);
        Thread->SetHost(ModuleMotorHost);
        Thread->SetAddress(ComThread::IpLinkAddress);
    }
    // Terminate just asks the worker to end, so the wait gives it up to five seconds. The thread
    // is destroyed here by hand because Module is declared after it and would otherwise go first.
    ~TEthernetSession()
    {
        Thread->Terminate();
        Thread->WaitForExit(5000);
        Thread.reset();
    }
    bool Wait(std::uint32_t code, std::optional<std::intptr_t> w = {}, std::optional<std::intptr_t> l = {},
              std::size_t count = 1)
    {
        // The count covers the messages recorded since the start or since the last Clear of the
        // target.
        return Target.WaitFor([&](const auto& all) { return CountOf(all, code, w, l) >= count; }, ModuleUdpJobBoundMs);
    }
    bool StartAndIdentify()
    {
        Thread->Start();
        if (!Wait(WM_VX_LINK, lkIdentified))
            return false;
        Thread->FModuleRetries = 0;
        // The link message can arrive before the worker has reached its queue, so the state and
        // the module type are both waited for.
        return WaitUntil([&] { return Thread->FState == csRunQueue && Thread->ModuleType() == EthernetModule; },
                         ModuleUdpJobBoundMs);
    }
};

TEST(EthernetModuleOverIp, SetupWriteSendsTheCyclicIdsAndTheSetupRegisters)
{
    TEthernetSession s;
    ASSERT_TRUE(s.StartAndIdentify());
    EthernetSetupBlock block;
    using B = EthernetSetupBlock;
    // MAC 8A:1B:34:56:78:90 in transmission order: register 1 is 0x8A1B, never sign-extended.
    const std::uint8_t mac[6] = {0x8A, 0x1B, 0x34, 0x56, 0x78, 0x90};
    std::copy(std::begin(mac), std::end(mac), block.Bytes.begin() + B::MacAddress);
    block.Set32(B::IpAddress, B::DottedAddress(192, 168, 0, 77));
    block.Set32(B::SubnetMask, B::DottedAddress(255, 255, 255, 0));
    block.Set32(B::Gateway, B::DottedAddress(192, 168, 0, 1));
    block.Set32(B::Options, B::OptDsp402 | B::OptEightCyclicWords);
    // This value must not reach the module: register 7 is expected to be 0 below, and 999 appears
    // in none of the registers.
    block.Set32(B::Unsent24, 999);
    block.Set32(B::PollDivider, 4);
    block.Set32(B::StationAlias, 12);
    block.Set32(B::ModbusTimeoutDivider, 3);
    block.Set32(B::SerialNumber, 123456);
    for (int i = 0; i < 8; ++i) {
        // Inputs and outputs get different high bytes and a running index, so swapped or shifted
        // entries would show in the setup frame.
        block.Set32(block.CyclicInputOffset(i), 0x01000000 + i);
        block.Set32(block.CyclicOutputOffset(i), 0x02000000 + i);
    }
    s.Thread->SetEthernetSetupBlock(block);
    // The thread writes the block as it was handed over.
    const EthernetSetupBlock handedOver = block;
    // Changing the local block after the hand-over shows that the thread works on its own copy.
    // With a shared block register 32 would become 1, and the wait for 123456 would time out.
    block.SetRegister(32, 1);
    block.SetRegister(3, 0);
    s.Thread->QueueEthernetSetupWrite();
    ASSERT_TRUE(WaitUntil([&] { return s.Module->Register(32) == 123456; }, ModuleUdpJobBoundMs));
    block = handedOver;

    // The second byte counts what follows: eight header bytes and the 64 bytes from 60 to 123 make
    // 72. Those 64 bytes are the sixteen cyclic ids of four bytes each.
    TBytes expected{0xFF, 72, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10};
    expected.insert(expected.end(), block.Bytes.begin() + 60, block.Bytes.begin() + 124);
    EXPECT_EQ(s.Module->SetupFrame(), expected);
    const std::vector<std::pair<int, std::int32_t>> registers = {
        {1, 0x8A1B}, {2, 0x34567890}, {3, static_cast<std::int32_t>(0xC0A8004D)}, {4, static_cast<std::int32_t>(0xFFFFFF00)},
        {5, static_cast<std::int32_t>(0xC0A80001)}, {6, 0x48}, {7, 0}, {8, 4}, {9, 12}, {10, 3}, {32, 123456}};
    for (const auto& [reg, value] : registers)
        EXPECT_EQ(s.Module->Register(reg), value) << "module register " << reg;
    // The IP address goes most significant byte first: 192 168 0 77.
    const auto writes = ParamsOf(*s.Line, 0x83);
    // A write has six bytes ahead of its four value bytes, with the module register in the fourth,
    // so p[3] == 3 picks the IP address.
    const auto ip = std::find_if(writes.begin(), writes.end(), [](const TBytes& p) { return p.size() == 10 && p[3] == 3; });
    ASSERT_NE(ip, writes.end());
    EXPECT_EQ((TBytes{ip->begin() + 6, ip->end()}), (TBytes{192, 168, 0, 77}));
}

TEST(EthernetModuleOverIp, AddressPollReadsTheModuleRegistersWithTheIpPair)
{
    TEthernetSession s;
    s.Module->SetRegister(47, 0x5A);
    s.Module->SetRegister(7, 0x3C);
    s.Module->SetRegister(3, static_cast<std::int32_t>(0xC0A80107));
    s.Module->SetRegister(4, static_cast<std::int32_t>(0xFFFF0000));
    s.Module->SetRegister(5, static_cast<std::int32_t>(0xC0A80101));
    std::vector<std::array<std::int32_t, 3>> blocks;
    s.Target.OnCode(WM_VX_ETHERNETADDR, [&](TMessage& m) {
        blocks.push_back(reinterpret_cast<const EthernetAddressBlock*>(m.LParam)->Values);
    });
    ASSERT_TRUE(s.StartAndIdentify());
    s.Thread->ResetPollList();
    // Register 47 gives the high byte and register 7 the low byte: 0x5A and 0x3C make 0x5A3C.
    ASSERT_TRUE(s.Wait(WM_VX_ETHERNETADDR, 0x5A3C));
    EXPECT_EQ(blocks.front(), (std::array<std::int32_t, 3>{static_cast<std::int32_t>(0xC0A80107),
                                                          static_cast<std::int32_t>(0xFFFF0000),
                                                          static_cast<std::int32_t>(0xC0A80101)}));
    EXPECT_EQ(s.Thread->ErrorCount(), 0);
}

TEST(EthernetModuleOverIp, ApplyRestartsTheModuleAndReconnects)
{
    TEthernetSession s;
    ASSERT_TRUE(s.StartAndIdentify());
    // Without this the identification from the start would satisfy the wait below at once.
    s.Target.Clear();
    s.Thread->QueueEthernetApply();
    ASSERT_TRUE(s.Wait(WM_VX_LINK, lkIdentified));
    EXPECT_EQ(s.Module->CommandRegisterWrites(), (std::vector<std::int32_t>{16}));
    const auto& all = s.Target.Messages();
    // Each search starts where the previous one ended, which proves the order: module reset
    // reported, link lost, motor identified.
    const std::size_t restart = IndexOf(all, 0, WM_VX_LINK, lkBusyModuleReset, 0);
    ASSERT_NE(restart, std::string::npos);
    const std::size_t reopen = IndexOf(all, restart, WM_VX_LINK, lkLost, 1);
    ASSERT_NE(reopen, std::string::npos);
    EXPECT_NE(IndexOf(all, reopen, WM_VX_LINK, lkIdentified), std::string::npos);
}

TEST(EthernetModuleOverIp, ResumeToASilentMotorEndsWithinItsBoundWhileTheEventLoopRuns)
{
    constexpr std::uint32_t Probe = WM_USER + 900;
    constexpr double SlackMs = 2000;
    TEthernetSession s;
    ASSERT_TRUE(s.StartAndIdentify());
    s.Thread->Pause(false);
    s.Line->Motor()->SetFault({TSimFault::Silence, false, 0});
    s.Line->ClearRecord();
    // A message posted once the first sync frame reached the motor is handled at once, before
    // the resume tries again.
    std::optional<std::size_t> syncsWhenHandled;
    // The number of sync frames is noted when the probe is handled. A 1 means that Resume ran the
    // event loop between its first and second attempt.
    s.Target.OnCode(Probe, [&](TMessage&) { syncsWhenHandled = FramesWith(*s.Line, 'U'); });
    std::atomic<bool> resumed{false};
    // Resume blocks this thread, so another one has to watch the line and post the probe. The
    // resumed flag ends its loop even if no sync frame appears, so that join returns.
    std::thread poster([&] {
        while (!resumed && FramesWith(*s.Line, 'U') == 0)
            s.Line->WaitForFrames(s.Line->Frames().size() + 1, 100);
        PostMessage(s.Target.Id(), Probe, 0, 0);
    });
    TStopwatch watch;
    s.Thread->Resume(true);
    const double elapsed = watch.ElapsedMs();
    resumed = true;
    poster.join();
    EXPECT_LT(elapsed, s.Thread->ResumeBoundMs() + SlackMs);
    ASSERT_TRUE(syncsWhenHandled.has_value());
    EXPECT_EQ(*syncsWhenHandled, 1u);
    EXPECT_GE(FramesWith(*s.Line, 0x83), 1u) << "the module wake was tried";
    // The motor answers again: the thread identifies it.
    s.Line->Motor()->ClearFault();
    ASSERT_TRUE(s.Wait(WM_VX_LINK, lkIdentified, {}, 2));
}

TEST(EthernetModuleOverIp, EZekDownloadNeedsModuleFirmware1100)
{
    // The two values lie on either side of the limit: 1099 is refused and 1100 accepted.
    for (const std::uint16_t firmware : {std::uint16_t{1099}, std::uint16_t{1100}}) {
        TEthernetSession s(6, firmware);
        auto program = TSimProgramModule::Install(*s.Line->Motor(), 6);
        ASSERT_TRUE(s.StartAndIdentify()) << firmware;
        // Family and motor firmware are set by hand after identification, so that the module
        // firmware alone decides the outcome.
        s.Thread->FFamily = 6;
        s.Thread->FFirmwareVersion = 139;
        // The length is given because the text contains a zero byte. The literal is split because
        // a, b and c are hex digits and would otherwise be read as part of the escape.
        const std::string image("\x05\x00" "abc", 5);
        s.Thread->QueueEZekDownload(image);
        // This message comes with both firmware values, so it cannot tell them apart; the 0x92
        // frame and the full progress do.
        ASSERT_TRUE(s.Wait(WM_VX_SHOWPROGRAMPAGE)) << firmware;
        // A read queued after the download runs once the download has ended.
        s.Thread->QueueReadRegister(255, 5, -1, false, 4);
        ASSERT_TRUE(s.Wait(WM_VX_REGVALUE, 5)) << firmware;
        EXPECT_EQ(FramesWith(*s.Line, 0x92), firmware >= 1100 ? 1u : 0u) << firmware;
        EXPECT_EQ(CountOf(s.Target.Messages(), WM_VX_PROGRESS, 100, 192), firmware >= 1100 ? 1u : 0u) << firmware;
    }
}

} // namespace
