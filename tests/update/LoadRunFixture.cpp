/*
 * Takes one loader run from container to final status and records what it reported. Prepare writes
 * the container to a file, opens the port and builds the loader, Begin also starts its thread, and
 * Finish waits for the end and then drains the messages. The handlers set in the constructor fill
 * FStatuses and FVersions as messages are processed, so both lists are complete only after Drain.
 * The simulator is put in place before Prepare, which hands a memory line to the new port if there
 * is one.
 */
#include "LoadRunFixture.h"

#include "WaitUntil.h"
#include "platform/Messages.h"
#include "platform/WindowMessages.h"
#include "update/BootEntry.h"

#include <algorithm>

namespace vxtest {

namespace {

// Drain's own marker; it has to differ from the two codes the constructor records.
constexpr std::uint32_t LoadRunDrainedCode = vx::WM_USER + 998;
constexpr unsigned LoadRunPortBuffer = 40000;

TStatus LoadRunStatusOf(const vx::TMessage& message)
{
    // A message without a run payload gets id 0.
    const auto* run = message.PayloadAs<vx::SFirmwareRun>();
    return {static_cast<int>(message.WParam), static_cast<int>(message.LParam), run ? run->Id : 0};
}

} // namespace

TBytes BlockData(std::size_t size, std::uint8_t seed)
{
    TBytes data(size);
    // i * 7 alone repeats after 256 bytes; i >> 8 moves each later page by one, so swapped pages
    // show. With seed 3, bytes 0 and 1 are 3 and 10, and byte 256 is 4.
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 8));
    return data;
}

LoadRunTest::LoadRunTest()
{
    // Left over only when an earlier run's entry failed; every run here starts undecided.
    vx::BootPhase = vx::bpUndecided;
    vx::BootTries = 0;
    FTarget.OnCode(vx::WM_VX_FWSTATUS, [this](vx::TMessage& m) { FStatuses.push_back(LoadRunStatusOf(m)); });
    FTarget.OnCode(vx::WM_VX_FWCURRENTVERSION, [this](vx::TMessage& m) { FVersions.push_back(LoadRunStatusOf(m)); });
}

LoadRunTest::~LoadRunTest()
{
    // Members are destroyed in reverse order of declaration, so FStatuses and FVersions would go
    // before the loader. Ending it here keeps them alive until it is gone.
    FLoader.reset();
}

void LoadRunTest::SettleLine()
{
    EXPECT_TRUE(FLine->WaitForInputTaken(10000)) << "the simulator did not take what the last run sent";
}

void LoadRunTest::SimInBoot(int kind)
{
    SettleLine();
    FBoot = vxsim::TSimBootLoader::Install(*FLine, kind, vxsim::TSimBootLoader::BootBaudOfKind(kind));
}

void LoadRunTest::SimInFirmware(int kind, int firmwareBaud)
{
    SettleLine();
    FBoot = vxsim::TSimBootLoader::InstallInFirmware(*FLine, kind, firmwareBaud);
}

void LoadRunTest::SimInFirmwareInMemory(int kind, int firmwareBaud)
{
    // No SettleLine is needed, as this boot loader does not take over the pseudo-terminal. It has
    // to be called before Prepare, which looks at FMemoryLine.
    FBoot = std::make_shared<vxsim::TSimBootLoader>(FLine->Motor(), kind, vxsim::TSimBootLoader::BootBaudOfKind(kind));
    FBoot->RunFirmware(firmwareBaud);
    FMemoryLine = std::make_unique<TMemoryBootLine>(FBoot);
}

void LoadRunTest::Prepare(const TContainerBuilder& container, int portBaud, int moduleType)
{
    const std::string file = (FDir / "firmware.vaf").string();
    container.WriteTo(file);
    // The port opens exclusively: the last loader lets go of it first.
    FLoader.reset();
    SettleLine();
    auto port = std::make_unique<vx::TSerCom>(BootComPort, portBaud, LoadRunPortBuffer, 0);
    if (FMemoryLine) {
        FMemoryLine->Attach(*port);
        port->SetLine(FMemoryLine.get());
    }
    FLoader = std::make_unique<vx::TVoxLoad>(FTarget.Id(), std::move(port));
    // The module type goes in before the file, because loading picks the wake command by it.
    FLoader->SetModuleType(moduleType);
    FLoader->LoadFile(file);
    FLoader->FPassThroughGuard = FGuard;
}

void LoadRunTest::Begin(const TContainerBuilder& container, int portBaud, int moduleType)
{
    Prepare(container, portBaud, moduleType);
    FLoader->Start();
    FLoader->ClearRs485Request();
}

void LoadRunTest::Finish(int boundMs)
{
    const bool ended = WaitUntil([&] { return FLoader->Finished(); }, boundMs);
    EXPECT_TRUE(ended) << "the run did not end within " << boundMs << " ms";
    // An overrunning thread is stopped and waited for, so that Drain comes after its last message.
    if (!ended) {
        FLoader->Terminate();
        FLoader->WaitFor(-1);
    }
    Drain();
}

void LoadRunTest::Drain()
{
    bool drained = false;
    FTarget.OnCode(LoadRunDrainedCode, [&](vx::TMessage&) { drained = true; });
    // Messages arrive in the order they were posted, so the marker comes behind everything posted
    // before it.
    vx::PostMessage(FTarget.Id(), LoadRunDrainedCode, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return drained; }, 10000));
}

bool LoadRunTest::WaitForStatus(int code, int timeoutMs)
{
    // Statuses recorded earlier count too: if the code has already come, the wait is over at once.
    return WaitUntil([&] { return std::any_of(FStatuses.begin(), FStatuses.end(), [&](const TStatus& s) { return s.Code == code; }); },
                     timeoutMs);
}

std::vector<int> LoadRunTest::StatusCodes() const
{
    std::vector<int> codes;
    for (const TStatus& s : FStatuses)
        codes.push_back(s.Code);
    return codes;
}

std::vector<TStatus> LoadRunTest::FinalStatuses() const
{
    std::vector<TStatus> finals;
    for (const TStatus& s : FStatuses)
        if (s.Code == 8 || s.Code == 9 || s.Code == 10)
            finals.push_back(s);
    return finals;
}

std::vector<TBytes> LoadRunTest::AnsweredFrames() const
{
    std::vector<TBytes> frames;
    for (const auto& frame : FBoot->Frames())
        if (!frame.Ignored)
            frames.push_back(frame.Bytes);
    return frames;
}

std::vector<int> ValuesOf(const std::vector<TStatus>& statuses, int code)
{
    std::vector<int> values;
    for (const TStatus& s : statuses)
        if (s.Code == code)
            values.push_back(s.Value);
    return values;
}

} // namespace vxtest
