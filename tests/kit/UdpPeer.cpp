/*
 * Wraps one bound IPv4 datagram socket with blocking-style calls for tests. Receive waits in short
 * polls and remembers the sender, which Reply then uses as its destination. Addresses cross
 * between text with a host-order port and the kernel's form in two helpers.
 */
#include "UdpPeer.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace vxtest {

namespace {

sockaddr_in ToSockaddr(const TUdpAddress& address)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(address.Port);
    // Only dotted IPv4 text passes; a host name such as "localhost" throws.
    if (inet_pton(AF_INET, address.Host.c_str(), &sa.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + address.Host);
    return sa;
}

TUdpAddress FromSockaddr(const sockaddr_in& sa)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
    return {text, ntohs(sa.sin_port)};
}

} // namespace

TUdpPeer::TUdpPeer(const std::string& host, std::uint16_t port)
{
    FFd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    const sockaddr_in sa = ToSockaddr({host, port});
    if (bind(FFd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        // The reason is taken before close, which may change errno. The socket is closed by hand
        // because the destructor does not run when the constructor throws.
        const std::string reason = std::strerror(errno);
        close(FFd);
        throw std::runtime_error("bind " + host + ":" + std::to_string(port) + ": " + reason);
    }
}

TUdpPeer::~TUdpPeer()
{
    if (FFd >= 0)
        close(FFd);
}

TUdpAddress TUdpPeer::Local() const
{
    // After binding to port 0 this is how a test learns the port the kernel picked.
    sockaddr_in sa{};
    socklen_t length = sizeof sa;
    getsockname(FFd, reinterpret_cast<sockaddr*>(&sa), &length);
    return FromSockaddr(sa);
}

bool TUdpPeer::SendTo(const TUdpAddress& to, const std::vector<std::uint8_t>& bytes)
{
    const sockaddr_in sa = ToSockaddr(to);
    const ssize_t sent = sendto(FFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    return sent == static_cast<ssize_t>(bytes.size());
}

bool TUdpPeer::Reply(const std::vector<std::uint8_t>& bytes)
{
    // False until a first datagram has been received.
    return FLastSender && SendTo(*FLastSender, bytes);
}

std::optional<std::vector<std::uint8_t>> TUdpPeer::Receive(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // With an application, a 25 ms wait polls for about 10, 10 and 5 ms and runs events in
        // between. Without one, a single poll covers the whole time. Past the deadline this is
        // negative, and the clamp below makes it 0, since poll takes a negative timeout as
        // endless.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Short slices keep the GUI thread's events flowing while a test waits here.
        const int slice = QCoreApplication::instance() ? static_cast<int>(std::min<long long>(left, 10)) : static_cast<int>(left);
        pollfd p{FFd, POLLIN, 0};
        const int ready = poll(&p, 1, std::max(slice, 0));
        if (ready > 0) {
            // Larger than any UDP payload over IPv4, so no datagram is cut short.
            std::vector<std::uint8_t> bytes(65536);
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t n = recvfrom(FFd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), &length);
            if (n >= 0) {
                // An empty datagram comes back as an empty vector, which differs from the nullopt
                // of a timeout.
                bytes.resize(static_cast<std::size_t>(n));
                FLastSender = FromSockaddr(from);
                return bytes;
            }
        } else if (ready < 0 && errno != EINTR) {
            return std::nullopt;
        }
        // Checked after the poll, so a timeout of 0 still picks up a datagram already queued. An
        // interrupted poll also lands here and is retried while time is left.
        if (Clock::now() >= deadline)
            return std::nullopt;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
}

} // namespace vxtest
