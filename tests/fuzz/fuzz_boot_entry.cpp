// Feeds arbitrary bytes to the boot entry as the device's answer to its sync burst, over a COM
// port whose far end is a line in memory. The entry starts sending bursts at once; the bytes
// come back once the first pass's bursts are in, and the entry is stopped when its next pass
// begins. No run waits in real time: the entry's pauses pass at once on a clock of their own,
// the port's clock is past every deadline, and the device is played at each of those looks at a
// clock. Every input must end the entry; when it returns, its shared phase and count are 0 again.
// First byte: the loader kind; second: bit 0 raises the RS485 request, bit 1 makes the module
// a ProfiBus one.
#include "link/PortWait.h"
#include "link/SerCom.h"
#include "link/SerialLine.h"
#include "platform/Errors.h"
#include "platform/Worker.h"
#include "update/BootEntry.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The answers looked at are short; a bound keeps each run quick.
constexpr std::size_t MaxInput = 4000;
constexpr int ComPort = 9;
constexpr int Kinds[] = {0, 1, 2, 3, 4, 5, 7};
// Kind 4 sends no burst: a pass is its baud switch and ping.
constexpr std::size_t Kind4PassBytes = 7;

std::size_t PassBytes(int kind)
{
    if (kind == 4)
        return Kind4PassBytes;
    return static_cast<std::size_t>((kind == 0 ? 8 : 1) * vx::SyncBurstLength);
}

// The device's side of the line, served on the entry's thread whenever the entry pauses or the
// port looks at its clock.
struct TDevice : vx::TSerialLine {
    TDevice(const std::uint8_t* answer, std::size_t size, std::size_t pass)
        : Answer(answer), AnswerSize(size), Pass(pass)
    {
    }

    const std::uint8_t* Answer;
    std::size_t AnswerSize;
    std::size_t Pass;
    vx::TWorker* Entry = nullptr;
    std::size_t Seen = 0;
    bool Answered = false;
    // What of the answer the entry has read.
    std::size_t Given = 0;
    // The entry's clock, in ms: each pause passes on it at once.
    std::uint64_t Now = 0;

    void Take(const std::uint8_t*, unsigned count) override { Seen += count; }

    unsigned Give(std::uint8_t* data, unsigned count) override
    {
        const std::size_t sent = Answered ? AnswerSize : 0;
        const auto n = static_cast<unsigned>(std::min<std::size_t>(count, sent - Given));
        if (n > 0)
            std::memcpy(data, Answer + Given, n);
        Given += n;
        return n;
    }

    int Waiting() const override { return Answered ? static_cast<int>(AnswerSize - Given) : 0; }

    // Answers after the first pass, stops the entry in the second.
    void Serve()
    {
        if (!Answered && Seen >= Pass)
            Answered = true;
        if (Answered && Seen >= 2 * Pass)
            Entry->Terminate();
    }

    vx::TWaitResult Sleep(int ms)
    {
        Now += static_cast<std::uint64_t>(ms);
        Serve();
        return Entry->Terminated() ? vx::TWaitResult::Terminated : vx::TWaitResult::Timeout;
    }
};

TDevice* CurrentDevice = nullptr;

// Each reading is past every deadline of the port: a read finds what the device sent or ends
// as on its time-out, at once. The device has sent its whole answer before any read of it.
std::uint64_t PortClock()
{
    static std::uint64_t now = 0;
    if (CurrentDevice != nullptr)
        CurrentDevice->Serve();
    return now += 10'000'000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool fastClock = [] {
        vx::SetPortClock(PortClock);
        return true;
    }();
    (void)fastClock;
    if (size < 2)
        return 0;
    const int kind = Kinds[data[0] % std::size(Kinds)];
    std::atomic<bool> request{(data[1] & 1) != 0};
    vx::TVoxLoadCore container;
    container.FModuleType = (data[1] & 2) != 0 ? 2 : 0;
    container.SetLoaderKind(kind);
    data += 2;
    size = std::min(size - 2, MaxInput);

    TDevice device(data, size, PassBytes(kind));
    auto port = std::make_unique<vx::TSerCom>(ComPort, container.FBootBaud, 20000, 0);
    port->SetLine(&device);
    port->Open();
    vx::TVoxLoadProtocol protocol(container, vx::NoWindow, std::move(port));
    protocol.FReplyPauseMs = 0;

    vx::BootPhase = vx::bpBurstsOnly;
    vx::BootTries = 0;
    std::atomic<bool> returned{false};
    vx::TFunctionWorker entry([&](vx::TWorker&) {
        try {
            vx::TBootEntry boot(protocol, container, request);
            boot.FTiming.Now = [&device] { return device.Now; };
            boot.FTiming.Sleep = [&device](int ms) { return device.Sleep(ms); };
            boot.Run();
            returned = true;
        } catch (const vx::TErr&) {
        } catch (const vx::TSerErr&) {
        }
    });
    device.Entry = &entry;
    CurrentDevice = &device;
    entry.Start();
    entry.WaitFor(-1);
    CurrentDevice = nullptr;
    if (returned && (vx::BootPhase != vx::bpUndecided || vx::BootTries != 0))
        std::abort();
    return 0;
}
