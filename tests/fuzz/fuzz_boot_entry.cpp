// Feeds arbitrary bytes to the boot entry as the device's answer to its sync burst, over a
// pseudo-terminal mapped to a COM port. The entry starts sending bursts at once; the bytes go
// out once the first pass's bursts are in, and the entry is stopped when its next pass begins.
// No run waits in real time: the entry's pauses pass at once on a clock of their own, the port's
// clock is past every deadline, and the device is played at each of those looks at a clock.
// Every input must end the entry; when it returns, its shared phase and count are 0 again.
// First byte: the loader kind; second: bit 0 raises the RS485 request, bit 1 makes the module
// a ProfiBus one.
#include "PtyPair.h"
#include "link/PortWait.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "platform/Worker.h"
#include "update/BootEntry.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Within the slave's line buffer, so that the whole answer can be seen there before it is read.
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

void WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

int BytesAt(int fd)
{
    int waiting = 0;
    return ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : -1;
}

// The device's side of the line, served on the entry's thread whenever the entry pauses or the
// port looks at its clock.
struct TDevice {
    TDevice(const vxsim::TPtyPair& pty, const std::uint8_t* answer, std::size_t size, std::size_t pass)
        : Pty(pty), Answer(answer), AnswerSize(size), Pass(pass)
    {
    }

    const vxsim::TPtyPair& Pty;
    const std::uint8_t* Answer;
    std::size_t AnswerSize;
    std::size_t Pass;
    vx::TWorker* Entry = nullptr;
    std::size_t Seen = 0;
    bool Answered = false;
    // The entry's clock, in ms: each pause passes on it at once.
    std::uint64_t Now = 0;

    void TakeSent()
    {
        std::uint8_t scratch[4096];
        pollfd p{Pty.MasterFd(), POLLIN, 0};
        while (poll(&p, 1, 0) > 0) {
            const ssize_t n = read(Pty.MasterFd(), scratch, sizeof scratch);
            if (n <= 0)
                return;
            Seen += static_cast<std::size_t>(n);
        }
    }

    // The answer travels through the kernel's line buffers; a look at the slave side delivers
    // it there, so the entry sees it whole.
    void SendAnswer()
    {
        const int before = BytesAt(Pty.SlaveFd());
        WriteAll(Pty.MasterFd(), Answer, AnswerSize);
        const auto wanted = static_cast<int>(AnswerSize) + std::max(before, 0);
        for (int looks = 0; looks < 1000 && BytesAt(Pty.SlaveFd()) < wanted; ++looks) {
            pollfd p{Pty.SlaveFd(), POLLIN, 0};
            poll(&p, 1, 0);
        }
        Answered = true;
    }

    // Takes what was sent, answers after the first pass, stops the entry in the second.
    void Serve()
    {
        TakeSent();
        if (!Answered && Seen >= Pass)
            SendAnswer();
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

    vxsim::TPtyPair pty;
    setenv(("VELTRIX_COM" + std::to_string(ComPort)).c_str(), pty.SlavePath().c_str(), 1);
    auto port = std::make_unique<vx::TSerCom>(ComPort, container.FBootBaud, 20000, 0);
    port->Open();
    vx::TVoxLoadProtocol protocol(container, vx::NoWindow, std::move(port));
    protocol.FReplyPauseMs = 0;

    vx::BootPhase = vx::bpBurstsOnly;
    vx::BootTries = 0;
    TDevice device(pty, data, size, PassBytes(kind));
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
