// Feeds arbitrary bytes to the boot protocol's reply reader and the reads built on it, through
// a real port object on a TCP loopback connection whose peer sends the input and closes.
// First byte: the ring size (small rings reach the overflow paths); second: which reads run.
#include "FastIpSpacing.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr std::size_t MaxInput = 8192;
constexpr int Exchanges = 4;

// One loopback listener for the whole run.
struct TListener {
    int Fd = -1;
    std::uint16_t Port = 0;
    TListener()
    {
        Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof local;
        if (Fd < 0 || bind(Fd, reinterpret_cast<sockaddr*>(&local), size) != 0 || listen(Fd, 8) != 0
            || getsockname(Fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
            std::abort();
        Port = ntohs(local.sin_port);
    }
};

void RunExchange(vx::TVoxLoadProtocol& protocol, int kind)
{
    std::array<std::uint8_t, vx::TVoxLoadProtocol::MaxReplyData> data{};
    std::array<std::uint8_t, 300> memory{};
    switch (kind) {
    case 0: protocol.GetReply(0, data.data()); break;
    case 1: protocol.GetReply(4); break;
    case 2: protocol.GetReply(8, data.data()); break;
    case 3: protocol.GetBootVersion(); break;
    case 4: protocol.GetDeviceCode(); break;
    case 5: protocol.ReadMemory(0x3000, memory.data(), static_cast<int>(memory.size())); break;
    case 6: protocol.ReadMotorModel(); break;
    default: protocol.GetReply(kind); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TListener listener;
    vxfuzz::UseFastIpSpacingClock();
    if (size < 2)
        return 0;
    const unsigned ringSize = 2u + data[0];
    const unsigned plan = data[1];
    data += 2;
    size -= 2;
    if (size > MaxInput)
        size = MaxInput;

    auto port = std::make_unique<vx::TSerCom>(1, 19200, ringSize, 0);
    port->FIpMode = true;
    port->FUdpMode = false;
    port->FTcpMode = true;
    port->FHost = "127.0.0.1";
    port->FTcpPort = std::to_string(listener.Port);
    port->Open();
    const int peer = accept(listener.Fd, nullptr, nullptr);
    if (peer < 0)
        return 0;
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(peer, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    shutdown(peer, SHUT_WR);

    vx::TVoxLoadCore container;
    vx::TVoxLoadProtocol protocol(container, vx::NoWindow, std::move(port));
    protocol.FReplyPauseMs = 0;
    for (int i = 0; i < Exchanges; ++i) {
        try {
            RunExchange(protocol, static_cast<int>((plan >> (2 * i)) + i) % 12);
        } catch (const vx::TErr&) {
            // A bad frame is a valid answer to bad input.
        } catch (const vx::TSerErr&) {
            // So is a short one.
        }
    }
    close(peer);
    return 0;
}
