// Feeds arbitrary reply bytes to the motor link's read exchange and acknowledgement check,
// through a real port object on a TCP loopback connection whose peer sends the input and
// closes. First byte: the ring size (small rings reach the wrap and overflow paths); second:
// which exchanges run.
#include "link/MotorFraming.h"
#include "link/SerCom.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t MaxReply = 32768;
constexpr int Exchanges = 8;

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

void RunExchange(vx::TMotorFraming& frames, vx::TSerCom& port, int kind, int count)
{
    switch (kind) {
    case 0: frames.ReadRegisterReply(2); break;
    case 1: frames.ReadRegisterReply(4); break;
    case 2: frames.GetAck(); break;
    case 3: frames.GetEndSync(); break;
    case 4: frames.GetU16(); break;
    case 5: frames.GetS8(); break;
    case 6:
        port.Receive(count);
        while (port.GetByte() >= 0) {
        }
        break;
    default: port.ClearInput(); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TListener listener;
    if (size < 2)
        return 0;
    const unsigned ringSize = 2u + data[0];
    const unsigned plan = data[1];
    data += 2;
    size -= 2;
    if (size > MaxReply)
        size = MaxReply;

    vx::TSerCom port(1, 19200, ringSize, 0);
    port.FIpMode = true;
    port.FUdpMode = false;
    port.FTcpMode = true;
    port.FHost = "127.0.0.1";
    port.FTcpPort = std::to_string(listener.Port);
    port.Open();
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

    vx::TMotorFraming frames(port);
    for (int i = 0; i < Exchanges; ++i) {
        try {
            RunExchange(frames, port, static_cast<int>((plan >> (i % 4)) + i) % 8, 1 + (plan * (i + 1)) % 300);
        } catch (...) {
            // Every failure kind is a valid answer to bad input.
        }
    }
    close(peer);
    return 0;
}
