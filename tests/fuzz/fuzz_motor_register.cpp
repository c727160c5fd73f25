// Feeds arbitrary replies to the firmware loader's register read of kind 8 (the read of
// register 1 with its echo check), through a real port object on a TCP loopback connection
// whose peer sends the input and closes. First byte: the ring size; second: the register.
// Whatever comes, the read returns or throws one of the framing's failures.
#include "FastIpSpacing.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "update/VoxLoad.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t MaxReply = 4096;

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TListener listener;
    vxfuzz::UseFastIpSpacingClock();
    if (size < 2)
        return 0;
    const unsigned ringSize = 2u + data[0];
    const int reg = data[1];
    data += 2;
    size = std::min(size - 2, MaxReply);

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
    try {
        vx::TVoxLoad::MotorReadRegister(port, 255, reg, (reg & 1) != 0);
    } catch (const vx::Exception&) {
    } catch (const vx::TSerErr&) {
    } catch (int) {
    }
    close(peer);
    return 0;
}
