// TSerCom over IP: a UDP socket (local and remote port 47100, connected to the motor so that
// no other sender is heard) or a TCP client (the kernel chooses the local port). The UDP socket
// binds port 47100 of the address the route to the motor leaves from, never shared with another
// socket: a second program on the port would take the motor's replies or send into the link.
#include "link/SerCom.h"

#include "link/PortWait.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace vx {

namespace {

// The largest datagram a socket can deliver.
constexpr unsigned MaxDatagram = 65536;

bool ResolveIpv4(const std::string& host, sockaddr_in& address)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    return true;
}

// The local address the kernel sends from to reach remote (a socket that is connected but
// never sends). Bound to it, the port stays free on the other addresses, such as the simulated
// motor's 127.0.0.2 beside our 127.0.0.1.
bool RouteSourceFor(const sockaddr_in& remote, sockaddr_in& local)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    socklen_t size = sizeof local;
    const bool found = connect(probe, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0
                       && getsockname(probe, reinterpret_cast<sockaddr*>(&local), &size) == 0;
    close(probe);
    return found;
}

bool ParsePort(const std::string& text, std::uint16_t& port)
{
    if (text.empty() || text.size() > 5 || !std::all_of(text.begin(), text.end(), ::isdigit))
        return false;
    const int value = std::stoi(text);
    if (value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

std::int64_t NowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The process-wide time of the last IP send, in microseconds of the steady clock (or of the
// clock set in its place).
struct TSendClock {
    std::mutex Mutex;
    bool Started = false;
    std::int64_t LastSendUs = 0;
    std::int64_t (*Now)() = NowUs;
};

TSendClock& SendClock()
{
    static TSendClock clock;
    return clock;
}

} // namespace

void TSerCom::OpenIp()
{
    if (FOpen)
        CloseSerial();
    if (FHost.empty())
        throw 1;
    try {
        CloseIp();
        TSocketKind kind = FUdpMode ? TSocketKind::Udp : FTcpMode ? TSocketKind::Tcp : FLastKind;
        FLastKind = kind;
        FWatchdog.Start(GetTickCount64());
        if (ConnectSocket(kind))
            PollWatchdog(true);
    } catch (const TSerErr& e) {
        if (e.Message == SerComText::Terminated || e.Message == SerComText::UdpPortHeld)
            throw;
    } catch (...) {
        // An unreachable peer shows at the first receive.
    }
    FRxHead = FRxCount = 0;
    FTxHead = FTxCount = 0;
}

void TSerCom::CloseIp()
{
    if (FSocket >= 0)
        close(FSocket);
    FSocket = -1;
    FSocketKind = TSocketKind::None;
    FStreamEnded = false;
}

bool TSerCom::ConnectSocket(TSocketKind kind)
{
    sockaddr_in remote{};
    if (!ResolveIpv4(FHost, remote))
        return false;
    std::uint16_t remotePort = UdpPort;
    if (kind == TSocketKind::Tcp && !ParsePort(FTcpPort, remotePort))
        return false;
    remote.sin_port = htons(remotePort);

    const int type = kind == TSocketKind::Udp ? SOCK_DGRAM : SOCK_STREAM;
    const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    auto fail = [fd] {
        close(fd);
        return false;
    };
    if (kind == TSocketKind::Udp) {
        sockaddr_in local{};
        if (!RouteSourceFor(remote, local))
            return fail();
        local.sin_port = htons(UdpPort);
        if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            const bool held = errno == EADDRINUSE;
            close(fd);
            if (held)
                Fail(TSerErr::OpenFailed, SerComText::UdpPortHeld);
            return false;
        }
        if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0)
            return fail();
    } else {
        if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
            if (errno != EINPROGRESS)
                return fail();
            const TPortWait wait = WaitForFd(fd, POLLOUT, DeadlineIn(IpConnectWaitMs));
            if (wait == TPortWait::Terminated) {
                close(fd);
                Fail(TSerErr::IoError, SerComText::Terminated);
            }
            int error = 0;
            socklen_t size = sizeof error;
            if (wait != TPortWait::Ready || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
                return fail();
        }
        const int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    FSocket = fd;
    FSocketKind = kind;
    FStreamEnded = false;
    return true;
}

void TSerCom::PollWatchdog(bool stop)
{
    const std::uint64_t now = GetTickCount64();
    const bool lost = stop ? FWatchdog.Stop(now) : FWatchdog.Poll(now);
    if (!lost)
        return;
    CloseIp();
    if (FOwner != NoWindow)
        PostMessage(FOwner, WM_VX_LINK, lkLost, 0);
}

void TSerCom::WaitSendSlot()
{
    const std::int64_t gapUs = (FSlowModule ? SlowModuleSpacingMs : IpSendSpacingMs) * std::int64_t{1000};
    TSendClock& clock = SendClock();
    for (;;) {
        std::int64_t left;
        {
            std::lock_guard lock(clock.Mutex);
            const std::int64_t now = clock.Now();
            if (!clock.Started) {
                clock.Started = true;
                clock.LastSendUs = now;
            }
            left = clock.LastSendUs + gapUs - now;
            if (left <= 0) {
                clock.LastSendUs = now;  // claimed: a concurrent sender waits from here
                return;
            }
        }
        if (SleepUntilTime(std::chrono::steady_clock::now() + std::chrono::microseconds(left)) == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
    }
}

void TSerCom::MarkSent()
{
    // The spacing counts from when the datagram really left, not from when it was due.
    TSendClock& clock = SendClock();
    std::lock_guard lock(clock.Mutex);
    clock.LastSendUs = std::max(clock.LastSendUs, clock.Now());
}

void TSerCom::SetIpSpacingClock(std::int64_t (*nowUs)())
{
    TSendClock& clock = SendClock();
    std::lock_guard lock(clock.Mutex);
    clock.Now = nowUs ? nowUs : NowUs;
    clock.Started = false;
}

void TSerCom::SendIp(const std::uint8_t* data, unsigned length)
{
    WaitSendSlot();
    if (FSocket < 0)
        Fail(TSerErr::IoError, SerComText::SendFailed);
    if (FSocketKind == TSocketKind::Udp) {
        ssize_t n = send(FSocket, data, length, MSG_NOSIGNAL);
        // A refusal reported here belongs to an earlier datagram (an ICMP answer).
        if (n < 0 && errno == ECONNREFUSED)
            n = send(FSocket, data, length, MSG_NOSIGNAL);
        MarkSent();
        if (n != static_cast<ssize_t>(length))
            Fail(TSerErr::IoError, SerComText::SendFailed);
        return;
    }
    WriteAll(FSocket, data, length, WaitDeadline(IoWaitMs), [](int fd, const std::uint8_t* rest, unsigned size) {
        return send(fd, rest, size, MSG_NOSIGNAL);
    });
    MarkSent();
}

long TSerCom::ReceiveDatagram(std::vector<std::uint8_t>& into)
{
    std::uint8_t probe;
    // MSG_TRUNC reports the whole datagram's length, so nothing is cut off.
    const ssize_t size = recv(FSocket, &probe, 1, MSG_PEEK | MSG_TRUNC);
    if (size < 0)
        return -1;
    into.resize(std::min<std::size_t>(static_cast<std::size_t>(size), MaxDatagram));
    const ssize_t n = recv(FSocket, into.data(), into.size(), 0);
    if (n < 0)
        return -1;
    into.resize(static_cast<std::size_t>(n));
    return static_cast<long>(n);
}

unsigned TSerCom::ReceiveStream(std::vector<std::uint8_t>& into, unsigned wanted, std::uint64_t deadline)
{
    into.resize(wanted);
    unsigned got = 0;
    while (got < wanted && !FStreamEnded) {
        const ssize_t n = recv(FSocket, into.data() + got, wanted - got, 0);
        if (n > 0) {
            got += static_cast<unsigned>(n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            FStreamEnded = true;  // the peer closed or the connection broke
            break;
        }
        if (errno == EINTR)
            continue;
        const TPortWait wait = WaitForFd(FSocket, POLLIN, deadline);
        if (wait == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
        if (wait != TPortWait::Ready)
            break;
    }
    into.resize(got);
    return got;
}

void TSerCom::ReceiveIp(int count)
{
    PollWatchdog(true);
    const std::uint64_t deadline = WaitDeadline(IpReceiveWaitMs);
    std::vector<std::uint8_t> bytes;
    if (FSocket < 0) {
        if (SleepUntil(deadline) == TPortWait::Terminated)
            Fail(TSerErr::IoError, SerComText::Terminated);
        Fail(TSerErr::IoError, SerComText::NoData);
    }
    if (FSocketKind == TSocketKind::Tcp) {
        if (ReceiveStream(bytes, static_cast<unsigned>(count) - FRxCount, deadline) == 0)
            Fail(TSerErr::IoError, SerComText::NoData);
    } else {
        // One datagram per call; a refusal (ICMP) is no datagram: wait on.
        for (;;) {
            const TPortWait wait = WaitForFd(FSocket, POLLIN, deadline);
            if (wait == TPortWait::Terminated)
                Fail(TSerErr::IoError, SerComText::Terminated);
            if (wait != TPortWait::Ready)
                Fail(TSerErr::IoError, SerComText::NoData);
            if (ReceiveDatagram(bytes) >= 0)
                break;
            if (errno != ECONNREFUSED && errno != EAGAIN && errno != EINTR)
                Fail(TSerErr::IoError, SerComText::RecvFailed);
        }
    }
    FLastReceived = static_cast<int>(bytes.size());
    if (bytes.size() + FRxCount >= FBufferSize)
        Fail(TSerErr::IoError, SerComText::InputOverflow);
    AppendReceived(bytes.data(), static_cast<unsigned>(bytes.size()));
    TraceBytes(" <-- ", bytes.data(), static_cast<unsigned>(bytes.size()));
}

int TSerCom::BytesWaitingIp()
{
    if (FSocket < 0)
        return 0;
    int waiting = 0;
    if (ioctl(FSocket, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

} // namespace vx
