#include "SimLine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace vxsim {

namespace {

constexpr int BitsPerByte = 10;
constexpr int IdlePollMs = 1000;

} // namespace

TSimLine::TSimLine(std::unique_ptr<TSimTransport> transport, int motorAddress) : FTransport(std::move(transport))
{
    FDescription = FTransport->Describe();
    if (auto* pty = dynamic_cast<TSimPtyTransport*>(FTransport.get()))
        FPty = &pty->Pty();
    if (auto* tcp = dynamic_cast<TSimTcpTransport*>(FTransport.get())) {
        FTcp = tcp;
        FTcpPort = tcp->Port();
    }
    FMotors.push_back(std::make_shared<TSimMotor>(motorAddress, 0));
    FWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FWakeFd < 0)
        throw std::runtime_error("sim line: eventfd");
    FThread = std::thread([this] { Run(); });
}

TSimLine::~TSimLine()
{
    FStop = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(FWakeFd, &one, sizeof one);
    FThread.join();
    close(FWakeFd);
}

std::unique_ptr<TSimLine> TSimLine::OnPty(int motorAddress)
{
    return std::make_unique<TSimLine>(std::make_unique<TSimPtyTransport>(), motorAddress);
}

std::unique_ptr<TSimLine> TSimLine::OnUdp(int motorAddress)
{
    return std::make_unique<TSimLine>(std::make_unique<TSimUdpTransport>(), motorAddress);
}

std::unique_ptr<TSimLine> TSimLine::OnTcp(std::uint16_t port, int motorAddress)
{
    return std::make_unique<TSimLine>(std::make_unique<TSimTcpTransport>(port), motorAddress);
}

std::string TSimLine::SlavePath() const
{
    return FPty ? FPty->SlavePath() : std::string();
}

std::uint16_t TSimLine::TcpClientPort() const
{
    return FTcp ? FTcp->LastClientPort() : 0;
}

std::shared_ptr<TSimMotor> TSimLine::Motor(std::size_t index) const
{
    std::lock_guard lock(FMutex);
    return index < FMotors.size() ? FMotors[index] : nullptr;
}

std::shared_ptr<TSimMotor> TSimLine::AddMotor(int address, int family)
{
    auto motor = std::make_shared<TSimMotor>(address, family);
    std::lock_guard lock(FMutex);
    FMotors.push_back(motor);
    return motor;
}

void TSimLine::SetPacingBaud(int baud)
{
    std::lock_guard lock(FMutex);
    FPacingBaud = baud;
}

std::vector<TSimFrame> TSimLine::Frames() const
{
    std::lock_guard lock(FMutex);
    return FFrames;
}

std::vector<std::uint8_t> TSimLine::RawBytes() const
{
    std::lock_guard lock(FMutex);
    return FRaw;
}

std::size_t TSimLine::RepliesSent() const
{
    std::lock_guard lock(FMutex);
    return FRepliesSent;
}

void TSimLine::ClearRecord()
{
    std::lock_guard lock(FMutex);
    FFrames.clear();
    FRaw.clear();
    FRepliesSent = 0;
}

template <class Condition>
bool TSimLine::WaitFor(Condition condition, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), condition);
}

bool TSimLine::WaitForFrames(std::size_t count, int timeoutMs) const
{
    return WaitFor([&] { return FFrames.size() >= count; }, timeoutMs);
}

bool TSimLine::WaitForRawBytes(std::size_t count, int timeoutMs) const
{
    return WaitFor([&] { return FRaw.size() >= count; }, timeoutMs);
}

bool TSimLine::WaitForReplies(std::size_t count, int timeoutMs) const
{
    return WaitFor([&] { return FRepliesSent >= count; }, timeoutMs);
}

void TSimLine::Run()
{
    while (!FStop) {
        std::vector<pollfd> fds;
        for (int fd : FTransport->PollFds())
            fds.push_back({fd, POLLIN, 0});
        fds.push_back({FWakeFd, POLLIN, 0});
        poll(fds.data(), fds.size(), PollTimeoutMs());
        if (FStop)
            break;
        Receive();
        WriteDue();
    }
}

int TSimLine::PollTimeoutMs() const
{
    if (FOutgoing.empty())
        return IdlePollMs;
    const std::int64_t waitUs = FOutgoing.begin()->first - SteadyNowUs();
    if (waitUs <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>((waitUs + 999) / 1000, IdlePollMs));
}

void TSimLine::Receive()
{
    std::vector<TSimChunk> chunks;
    FTransport->ReadAvailable(chunks);
    for (auto& chunk : chunks) {
        std::vector<TSimFrame> frames = FParser.Feed(chunk.Bytes.data(), chunk.Bytes.size(), chunk.ReceivedUs, chunk.Peer);
        std::vector<std::shared_ptr<TSimMotor>> motors;
        {
            std::lock_guard lock(FMutex);
            FRaw.insert(FRaw.end(), chunk.Bytes.begin(), chunk.Bytes.end());
            FFrames.insert(FFrames.end(), frames.begin(), frames.end());
            motors = FMotors;
        }
        FChanged.notify_all();
        const std::int64_t nowUs = SteadyNowUs();
        for (const auto& frame : frames)
            for (const auto& motor : motors)
                Schedule(motor->HandleFrame(frame, nowUs), nowUs, frame.Peer);
    }
}

void TSimLine::Schedule(std::vector<TSimReply> replies, std::int64_t fromUs, int peer)
{
    int baud;
    {
        std::lock_guard lock(FMutex);
        baud = FPacingBaud;
    }
    const std::int64_t perByteUs = baud > 0 ? BitsPerByte * 1000000LL / baud : 0;
    for (auto& reply : replies) {
        const std::int64_t dueUs = fromUs + std::int64_t{reply.DelayMs} * 1000;
        if (perByteUs == 0) {
            FOutgoing.emplace(dueUs, TOutgoing{std::move(reply.Bytes), peer});
            continue;
        }
        std::int64_t at = std::max(dueUs, FLineFreeUs);
        if (FTransport->Datagrams()) {
            at += perByteUs * static_cast<std::int64_t>(reply.Bytes.size());
            FOutgoing.emplace(at, TOutgoing{std::move(reply.Bytes), peer});
        } else {
            for (std::size_t i = 0; i < reply.Bytes.size(); ++i) {
                at += perByteUs;
                FOutgoing.emplace(at, TOutgoing{{reply.Bytes[i]}, peer, i + 1 == reply.Bytes.size()});
            }
        }
        FLineFreeUs = at;
    }
}

void TSimLine::WriteDue()
{
    const std::int64_t nowUs = SteadyNowUs();
    std::size_t written = 0;
    while (!FOutgoing.empty() && FOutgoing.begin()->first <= nowUs) {
        auto node = FOutgoing.extract(FOutgoing.begin());
        FTransport->Write(node.mapped().Bytes, node.mapped().Peer);
        if (node.mapped().EndsReply)
            ++written;
    }
    if (written == 0)
        return;  // nothing, or only the first bytes of a paced reply
    {
        std::lock_guard lock(FMutex);
        FRepliesSent += written;
    }
    FChanged.notify_all();
}

} // namespace vxsim
