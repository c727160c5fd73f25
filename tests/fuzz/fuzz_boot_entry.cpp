// Feeds arbitrary bytes to the boot entry as the device's answer to its sync burst, over a
// pseudo-terminal mapped to a COM port. The entry starts sending bursts at once; the bytes go
// out once the first pass's bursts are in, and the entry is stopped when its next pass begins.
// Every input must end the entry; when it returns, its shared phase and count are 0 again.
// First byte: the loader kind; second: bit 0 raises the RS485 request, bit 1 makes the module
// a ProfiBus one.
#include "PtyPair.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "platform/Worker.h"
#include "update/BootEntry.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::size_t MaxInput = 4096;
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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

    vx::BootPhase = vx::bpBurstsOnly;
    vx::BootTries = 0;
    std::atomic<bool> returned{false};
    vx::TFunctionWorker entry([&](vx::TWorker&) {
        try {
            vx::TBootEntry(protocol, container, request).Run();
            returned = true;
        } catch (const vx::TErr&) {
        } catch (const vx::TSerErr&) {
        }
    });
    entry.Start();

    const std::size_t pass = PassBytes(kind);
    std::size_t seen = 0;
    bool answered = false;
    std::uint8_t scratch[4096];
    while (!entry.Finished()) {
        if (!answered && seen >= pass) {
            WriteAll(pty.MasterFd(), data, size);
            answered = true;
        }
        if (answered && seen >= 2 * pass)
            entry.Terminate();
        pollfd p{pty.MasterFd(), POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
            const ssize_t n = read(pty.MasterFd(), scratch, sizeof scratch);
            if (n > 0)
                seen += static_cast<std::size_t>(n);
        }
    }
    entry.WaitFor(-1);
    if (returned && (vx::BootPhase != vx::bpUndecided || vx::BootTries != 0))
        std::abort();
    return 0;
}
