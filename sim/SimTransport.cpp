/*
 * Carries the simulated motor's line over a pseudo-terminal, a UDP socket or a loopback TCP
 * listener. Each transport opens its non-blocking descriptor on construction; the line's thread
 * then waits on PollFds, drains the input with ReadAvailable and answers with Write. Input arrives
 * as chunks stamped on the steady clock, and a UDP chunk also carries the peer number that Write
 * needs to send the reply back. The stream transports share ReadStream and WriteAll and ignore the
 * peer.
 */
#include "SimTransport.h"

#include "SimFrame.h"

#include "platform/TermiosSpeed.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vxsim {

namespace {

constexpr std::size_t ReadChunk = 4096;
// Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut short.
constexpr std::size_t MaxDatagram = 65536;

void SetNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Reads a stream descriptor until it has nothing more; false when it ended.
bool ReadStream(int fd, std::vector<TSimChunk>& into)
{
    // The descriptor must be non-blocking: the loop ends only when read reports EAGAIN, an end or
    // an error, and a blocking read would hold up the line's thread there. Each chunk has its own
    // time, taken just after its read.
    for (;;) {
        TSimChunk chunk;
        chunk.Bytes.resize(ReadChunk);
        const ssize_t n = read(fd, chunk.Bytes.data(), chunk.Bytes.size());
        if (n > 0) {
            chunk.Bytes.resize(static_cast<std::size_t>(n));
            chunk.ReceivedUs = SteadyNowUs();
            into.push_back(std::move(chunk));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // True only for "nothing more now"; a read of 0 bytes or another error means the stream
        // ended. Chunks already stored stay valid in both cases.
        return n < 0 && errno == EAGAIN;
    }
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;  // nobody reads the line: the bytes are lost, as on a wire
    }
}

} // namespace

TSimPtyTransport::TSimPtyTransport()
{
    SetNonBlocking(FPty.MasterFd());
}

void TSimPtyTransport::ReadAvailable(std::vector<TSimChunk>& into)
{
    // The caller's vector may already hold chunks, so only those added here get the baud rate. It
    // is asked for once, after the read, and so is the same for the whole batch.
    const std::size_t first = into.size();
    ReadStream(FPty.MasterFd(), into);
    const int baud = SlaveBaud();
    for (std::size_t i = first; i < into.size(); ++i)
        into[i].Baud = baud;
}

int TSimPtyTransport::SlaveBaud() const
{
    termios tio{};
    if (tcgetattr(FPty.MasterFd(), &tio) != 0)
        return 0;
    const speed_t speed = cfgetospeed(&tio);
    static constexpr int Rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    // Termios speeds are coded constants, not plain numbers, so each rate is converted and
    // compared. A speed outside the table gives 0, as a failed tcgetattr does.
    for (int rate : Rates)
        if (vx::TermiosSpeed(rate) == speed)
            return rate;
    return 0;
}

void TSimPtyTransport::Write(const std::vector<std::uint8_t>& bytes, int)
{
    WriteAll(FPty.MasterFd(), bytes);
}

TSimUdpTransport::TSimUdpTransport(const std::string& host, std::uint16_t port)
{
    FFd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FFd < 0)
        Fail("udp socket");
    // No SO_REUSEADDR: a second binder of the motor's port would share its datagrams.
    const int on = 1;
    // Kernel receive times, so spacing is measured where the datagrams arrived.
    setsockopt(FFd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &local.sin_addr) != 1 || bind(FFd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // close may overwrite errno, so the error is saved first and put back for Fail, which
        // reads errno for its text.
        const int error = errno;
        close(FFd);
        if (error == EADDRINUSE)
            throw std::runtime_error("udp port " + std::to_string(port) + " on " + host
                                     + " is held by another program");
        errno = error;
        Fail("udp bind " + host);
    }
    FDescription = "udp " + host + ":" + std::to_string(port);
}

TSimUdpTransport::~TSimUdpTransport()
{
    close(FFd);
}

// A peer's number is its index in FPeers, and entries are never removed, so a number stays valid
// for later replies. Address and port must both match: a second port on the same host becomes a
// new peer, 1 after 0.
int TSimUdpTransport::PeerId(const sockaddr_in& from)
{
    for (std::size_t i = 0; i < FPeers.size(); ++i)
        if (FPeers[i].sin_addr.s_addr == from.sin_addr.s_addr && FPeers[i].sin_port == from.sin_port)
            return static_cast<int>(i);
    FPeers.push_back(from);
    return static_cast<int>(FPeers.size() - 1);
}

void TSimUdpTransport::ReadAvailable(std::vector<TSimChunk>& into)
{
    for (;;) {
        TSimChunk chunk;
        chunk.Bytes.resize(MaxDatagram);
        sockaddr_in from{};
        iovec io{chunk.Bytes.data(), chunk.Bytes.size()};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        // Built anew for each datagram, because recvmsg overwrites the name and control lengths
        // with what it used.
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(FFd, &message, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A datagram of 0 bytes still becomes a chunk: unlike on a stream, it does not mean the
        // end.
        chunk.Bytes.resize(static_cast<std::size_t>(n));
        chunk.ReceivedUs = SteadyNowUs();
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                // Kernel stamps are wall-clock time: carry the age over to the steady clock.
                timespec stamp;
                std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                timespec wall;
                clock_gettime(CLOCK_REALTIME, &wall);
                // The nanosecond part may be negative and then corrects the seconds: stamped at 10
                // s 999999000 ns and read at 11 s 1000 ns, this gives 1000000 - 999998 = 2 µs.
                const std::int64_t ageUs = (wall.tv_sec - stamp.tv_sec) * 1000000LL + (wall.tv_nsec - stamp.tv_nsec) / 1000;
                chunk.ReceivedUs -= ageUs;
            }
        }
        chunk.Peer = PeerId(from);
        into.push_back(std::move(chunk));
    }
}

void TSimUdpTransport::Write(const std::vector<std::uint8_t>& bytes, int peer)
{
    // A number PeerId never gave out has no address to send to, so the bytes are dropped.
    if (peer < 0 || static_cast<std::size_t>(peer) >= FPeers.size())
        return;
    const sockaddr_in& to = FPeers[static_cast<std::size_t>(peer)];
    sendto(FFd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

TSimTcpTransport::TSimTcpTransport(std::uint16_t port)
{
    FListener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (FListener < 0)
        Fail("tcp socket");
    const int on = 1;
    // Lets the port be bound again while connections of an earlier run are still in TIME_WAIT.
    setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    local.sin_port = htons(port);
    if (bind(FListener, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 || listen(FListener, 4) != 0) {
        const int error = errno;
        close(FListener);
        errno = error;
        Fail("tcp listen");
    }
    // With port 0 the kernel picks the port at bind, so the real number has to be read back for
    // Port and Describe.
    socklen_t size = sizeof local;
    getsockname(FListener, reinterpret_cast<sockaddr*>(&local), &size);
    FPort = ntohs(local.sin_port);
}

TSimTcpTransport::~TSimTcpTransport()
{
    if (FClient >= 0)
        close(FClient);
    close(FListener);
}

std::vector<int> TSimTcpTransport::PollFds() const
{
    // The set changes as clients come and go, so it has to be fetched again after each
    // ReadAvailable; an old list could name a closed descriptor.
    if (FClient >= 0)
        return {FListener, FClient};
    return {FListener};
}

void TSimTcpTransport::ReadAvailable(std::vector<TSimChunk>& into)
{
    // A new connection replaces the old one: the program reconnects after a failure.
    sockaddr_in client{};
    socklen_t size = sizeof client;
    // The listener is non-blocking, so this fails at once when nobody is waiting. One connection
    // is taken per call, and closing the old client drops whatever it had not yet had read.
    const int accepted = accept4(FListener, reinterpret_cast<sockaddr*>(&client), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (accepted >= 0) {
        FLastClientPort = ntohs(client.sin_port);
        if (FClient >= 0)
            close(FClient);
        FClient = accepted;
        const int on = 1;
        // Small replies go out at once instead of being held back to be merged with later ones.
        setsockopt(FClient, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    // Also reads a client accepted just above, whose first bytes may already be there. After an
    // end, -1 keeps PollFds and Write off the closed descriptor until the next connection.
    if (FClient >= 0 && !ReadStream(FClient, into)) {
        close(FClient);
        FClient = -1;
    }
}

void TSimTcpTransport::Write(const std::vector<std::uint8_t>& bytes, int)
{
    if (FClient >= 0)
        WriteAll(FClient, bytes);
}

} // namespace vxsim
