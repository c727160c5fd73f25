/*
 * Runs a simulated serial line on its own thread, between a byte transport and one or more motors.
 * A pass polls the descriptors, reads bytes, hands those whose arrival time has come to a raw
 * handler or through the frame parser to the motors, queues the replies and writes the ones that
 * are due. With a pacing rate set, bytes and replies get due times that imitate the wire. The
 * parser and both queues belong to the thread and have no lock; records, counters and settings are
 * shared under FMutex, and FChanged tells waiters about progress.
 */
#include "SimLine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace vxsim {

namespace {

constexpr std::int64_t BitsPerByte = 10;
constexpr std::int64_t IdlePollNs = 1000000000;
constexpr unsigned long TimerSlackNs = 1000;
// Paced bytes reach the other side in pieces of this many at most, as a receiver's FIFO
// hands them on.
constexpr std::size_t PieceBytes = 8;

// One character's time on the wire at baud (0: not paced).
std::int64_t ByteNs(int baud)
{
    // At 115200 baud this is 86805 ns, the fraction dropped. The product exceeds 32 bits, which is
    // why BitsPerByte is a 64-bit value.
    return baud > 0 ? BitsPerByte * 1000000000 / baud : 0;
}

std::int64_t SteadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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
    // Started last: the thread uses the transport, the motors and the wake descriptor at once, and
    // a throw above leaves no running thread to join.
    FThread = std::thread([this] { Run(); });
}

TSimLine::~TSimLine()
{
    // The flag comes before the wake, or the thread could wake, see it unset and sleep again. The
    // descriptor is closed after the join, because the thread polls it until then.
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
    // Bytes and replies already queued keep the due times they were given.
    FPacingBaud = baud;
}

void TSimLine::SetRawHandler(std::shared_ptr<TSimRawHandler> handler)
{
    std::lock_guard lock(FMutex);
    FRawHandler = std::move(handler);
}

std::shared_ptr<TSimRawHandler> TSimLine::RawHandler() const
{
    std::lock_guard lock(FMutex);
    return FRawHandler;
}

void TSimLine::SetFrameLog(std::shared_ptr<TSimFrameLog> log)
{
    std::lock_guard lock(FMutex);
    FLog = std::move(log);
}

std::shared_ptr<TSimFrameLog> TSimLine::FrameLog() const
{
    std::lock_guard lock(FMutex);
    return FLog;
}

void TSimLine::LogRejected()
{
    // Taken even without a log, so the parser's list does not grow while nobody reads it.
    auto rejected = FParser.TakeRejected();
    if (rejected.empty())
        return;
    if (const auto log = FrameLog())
        for (const auto& run : rejected)
            log->Rejected(run);
}

void TSimLine::LogSent(const std::vector<std::vector<std::uint8_t>>& replies)
{
    if (replies.empty())
        return;
    if (const auto log = FrameLog()) {
        const std::int64_t nowUs = SteadyNowUs();
        for (const auto& reply : replies)
            log->Sent(reply, nowUs);
    }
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
    // Bytes read before this call may still be on their way; their older generation keeps them out
    // of the fresh record, though they are still delivered. FRepliesUnwritten is left alone
    // because the queued replies are still to be written.
    ++FRecordGeneration;
}

// The condition runs under FMutex and is tried before any waiting, so one that already holds
// returns true at once; false means the time ran out.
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

bool TSimLine::WaitForRepliesWritten(int timeoutMs) const
{
    // Replies count from the moment they are queued, so a request the line has not yet handled
    // does not hold this up; wait for the input to be taken first.
    return WaitFor([&] { return FRepliesUnwritten == 0; }, timeoutMs);
}

// With 7 passes finished, pass 8 may have polled too early and pass 9 is the one waited for.
// Passes made while HoldReading is in force do not count, so a hold that outlasts the timeout
// makes this return false.
bool TSimLine::WaitForInputTaken(int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(FMutex);
    // The pass under way may have polled before the last bytes were written; the one after
    // it polls later and reads them.
    const std::uint64_t wanted = FReadPasses + 2;
    while (FReadPasses < wanted || FInputOnItsWay) {
        const std::uint64_t seen = FReadPasses;
        // An idle line would otherwise sleep through its poll; bytes on their way are due on
        // their own.
        if (seen < wanted)
            Wake();
        if (!FChanged.wait_until(lock, deadline, [&] { return FReadPasses != seen; }))
            return false;
    }
    return true;
}

void TSimLine::HoldReading(int ms)
{
    {
        std::lock_guard lock(FMutex);
        // Arriving bytes are left unread in the transport until the hold ends, while due
        // deliveries and replies go on. The wake below makes a poll already under way start over
        // without the transport's descriptors.
        FHoldReadingUntilNs = SteadyNowNs() + std::int64_t{ms} * 1000000;
    }
    Wake();
}

void TSimLine::Wake() const
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(FWakeFd, &one, sizeof one);
}

// Runs at the end of a pass, after its replies are queued and the due ones written, so a waiter
// that sees the new count also sees those effects.
void TSimLine::EndPass(bool read)
{
    if (!read)
        return;
    {
        std::lock_guard lock(FMutex);
        ++FReadPasses;
        // Covers paced bytes that were read but are not due yet; WaitForInputTaken waits for them
        // too.
        FInputOnItsWay = !FIncoming.empty();
    }
    FChanged.notify_all();
}

void TSimLine::Run()
{
    // The kernel may otherwise let a timed wait run 50 us long: more than half a character
    // at 115200 baud.
    prctl(PR_SET_TIMERSLACK, TimerSlackNs);
    while (!FStop) {
        std::int64_t holdUntilNs;
        {
            std::lock_guard lock(FMutex);
            holdUntilNs = FHoldReadingUntilNs;
        }
        // Decided once for the pass, so that EndPass counts it as a reading pass just when the
        // transport was polled.
        const bool reading = SteadyNowNs() >= holdUntilNs;
        std::vector<pollfd> fds;
        const std::vector<int> transportFds = reading ? FTransport->PollFds() : std::vector<int>{};
        for (int fd : transportFds)
            fds.push_back({fd, POLLIN, 0});
        const auto raw = RawHandler();
        if (const int rawFd = raw ? raw->PollFd() : -1; rawFd >= 0)
            fds.push_back({rawFd, POLLIN, 0});
        // Stays last, and the transport's descriptors stay first: the checks after the poll find
        // them by position.
        fds.push_back({FWakeFd, POLLIN, 0});
        std::int64_t waitNs = reading ? IdlePollNs : std::min(IdlePollNs, holdUntilNs - SteadyNowNs());
        if (const auto next = NextEventNs())
            waitNs = std::clamp<std::int64_t>(*next - SteadyNowNs(), 0, waitNs);
        const timespec timeout{static_cast<time_t>(waitNs / 1000000000), static_cast<long>(waitNs % 1000000000)};
        const int ready = ppoll(fds.data(), fds.size(), &timeout, nullptr);
        if (FStop)
            break;
        // The count has to be read back to zero, or the next ppoll would return at once.
        if (fds.back().revents != 0) {
            std::uint64_t wakes = 0;
            [[maybe_unused]] auto taken = read(FWakeFd, &wakes, sizeof wakes);
        }
        // A wake for a due byte reads nothing: only the transport's readiness does.
        if (ready > 0 && std::any_of(fds.begin(), fds.begin() + static_cast<std::ptrdiff_t>(transportFds.size()),
                                     [](const pollfd& p) { return p.revents != 0; }))
            Receive();
        // In this order an undelayed reply on an unpaced line leaves in the same pass as its
        // request.
        DeliverDue();
        PumpRaw();
        WriteDue();
        EndPass(reading);
    }
}

int TSimLine::PacingBaud() const
{
    std::lock_guard lock(FMutex);
    return FPacingBaud;
}

// Waiting for the eighth queued byte, or the last if there are fewer, saves a wake-up per byte:
// with 20 bytes queued the line wakes for the 8th, with 3 for the 3rd. Due times in FIncoming do
// not decrease, so the bytes before it are due by then as well.
std::optional<std::int64_t> TSimLine::NextEventNs() const
{
    std::optional<std::int64_t> next;
    if (!FOutgoing.empty())
        next = FOutgoing.begin()->first;
    if (!FIncoming.empty()) {
        // A request's bytes reach the motors in pieces as well.
        const std::int64_t due = FIncoming[std::min(FIncoming.size(), PieceBytes) - 1].DueNs;
        if (!next || due < *next)
            next = due;
    }
    return next;
}

void TSimLine::Receive()
{
    std::vector<TSimChunk> chunks;
    FTransport->ReadAvailable(chunks);
    if (chunks.empty())
        return;
    int baud;
    unsigned generation;
    {
        std::lock_guard lock(FMutex);
        baud = FPacingBaud;
        generation = FRecordGeneration;
    }
    const std::int64_t byteNs = ByteNs(baud);
    const bool raw = RawHandler() != nullptr;
    for (auto& chunk : chunks) {
        // A datagram counts as arriving whole at its own time, so pacing does not delay it on the
        // way in.
        if (byteNs == 0 || FTransport->Datagrams()) {
            if (FIncoming.empty() && raw) {
                Route(chunk.Bytes, chunk.Baud, chunk.ReceivedUs, chunk.Peer, generation, false);
                continue;
            }
            if (FIncoming.empty()) {
                auto frames = FParser.Feed(chunk.Bytes.data(), chunk.Bytes.size(), chunk.ReceivedUs, chunk.Peer, chunk.Baud);
                Deliver(chunk.Bytes, std::move(frames), generation, false);
                continue;
            }
            // Pacing was switched off while bytes were on their way: these follow them.
            for (std::uint8_t b : chunk.Bytes)
                FIncoming.push_back({b, FInboundFreeNs, chunk.Peer, generation, chunk.Baud});
            continue;
        }
        // Each byte takes a character time, from when it was written or the line was free.
        for (std::uint8_t b : chunk.Bytes) {
            // At 115200 baud a chunk received at 5000 us on a free line gives due times of 5086805
            // ns, 5173610 ns and so on.
            FInboundFreeNs = std::max(FInboundFreeNs, chunk.ReceivedUs * 1000) + byteNs;
            FIncoming.push_back({b, FInboundFreeNs, chunk.Peer, generation, chunk.Baud});
        }
    }
}

void TSimLine::DeliverDue()
{
    const std::int64_t nowNs = SteadyNowNs();
    if (const auto raw = RawHandler(); raw && raw->Active()) {
        DeliverDueRaw(nowNs);
        return;
    }
    while (!FIncoming.empty() && FIncoming.front().DueNs <= nowNs) {
        // The bytes due that were read under one record generation.
        const unsigned generation = FIncoming.front().Generation;
        std::vector<std::uint8_t> bytes;
        std::vector<TSimFrame> frames;
        while (!FIncoming.empty() && FIncoming.front().DueNs <= nowNs && FIncoming.front().Generation == generation) {
            const TIncoming in = FIncoming.front();
            FIncoming.pop_front();
            bytes.push_back(in.Byte);
            // One byte at a time, so that a frame carries the arrival of its own last byte.
            for (auto& frame : FParser.Feed(&in.Byte, 1, in.DueNs / 1000, in.Peer, in.Baud))
                frames.push_back(std::move(frame));
        }
        Deliver(bytes, std::move(frames), generation, true);
    }
}

void TSimLine::DeliverDueRaw(std::int64_t nowNs)
{
    while (!FIncoming.empty() && FIncoming.front().DueNs <= nowNs) {
        // A run shares peer, baud and generation, because Route takes one value of each for the
        // whole run. It is dated by its last byte.
        const TIncoming first = FIncoming.front();
        std::vector<std::uint8_t> bytes;
        std::int64_t lastNs = first.DueNs;
        while (!FIncoming.empty() && FIncoming.front().DueNs <= nowNs && FIncoming.front().Generation == first.Generation
               && FIncoming.front().Baud == first.Baud && FIncoming.front().Peer == first.Peer) {
            bytes.push_back(FIncoming.front().Byte);
            lastNs = FIncoming.front().DueNs;
            FIncoming.pop_front();
        }
        Route(bytes, first.Baud, lastNs / 1000, first.Peer, first.Generation, true);
    }
}

void TSimLine::PumpRaw()
{
    // Also an inactive handler: a relay may still have a process to see to its end.
    const auto raw = RawHandler();
    if (!raw)
        return;
    std::vector<TSimReply> replies;
    raw->Pump(replies);
    // No request caused these, so their delay runs from now and they go to peer 0.
    if (!replies.empty())
        Schedule(std::move(replies), SteadyNowNs(), 0);
}

void TSimLine::Route(const std::vector<std::uint8_t>& bytes, int baud, std::int64_t atUs, int peer,
                     unsigned generation, bool atArrival)
{
    std::size_t taken = 0;
    const auto raw = RawHandler();
    if (raw && raw->Active()) {
        std::vector<TSimReply> replies;
        // Called without FMutex, so the handler can use the line's locking getters and setters.
        // The min keeps a count larger than the run from reaching past its end.
        taken = std::min(bytes.size(), raw->Take({bytes.data(), bytes.size(), baud, atUs}, replies));
        bool recorded = false;
        {
            std::lock_guard lock(FMutex);
            if (generation == FRecordGeneration) {
                // Just the bytes taken: if the handler takes 5 of 8, those 5 are recorded here and
                // Deliver records the other 3.
                FRaw.insert(FRaw.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
                recorded = true;
            }
        }
        if (recorded)
            FChanged.notify_all();
        Schedule(std::move(replies), (atArrival ? atUs : SteadyNowUs()) * 1000, peer);
    }
    if (taken == bytes.size())
        return;
    const std::vector<std::uint8_t> rest(bytes.begin() + static_cast<std::ptrdiff_t>(taken), bytes.end());
    Deliver(rest, FParser.Feed(rest.data(), rest.size(), atUs, peer, baud), generation, atArrival);
}

void TSimLine::Deliver(const std::vector<std::uint8_t>& bytes, std::vector<TSimFrame> frames, unsigned generation,
                       bool atArrival)
{
    std::vector<std::shared_ptr<TSimMotor>> motors;
    std::shared_ptr<TSimFrameLog> log;
    bool recorded = false;
    {
        std::lock_guard lock(FMutex);
        if (generation == FRecordGeneration) {
            FRaw.insert(FRaw.end(), bytes.begin(), bytes.end());
            FFrames.insert(FFrames.end(), frames.begin(), frames.end());
            recorded = true;
        }
        // Copied so that the motors and the log are called without FMutex held, while other
        // threads may add motors.
        motors = FMotors;
        log = FLog;
    }
    // Waiters on frames may wake before the motors have handled them; a test that needs the answer
    // waits for replies instead.
    if (recorded)
        FChanged.notify_all();
    // Comes before the frames, since a rejected run closed by a frame arrived earlier than that
    // frame.
    LogRejected();
    if (log)
        for (const auto& frame : frames)
            log->Received(frame);
    const std::int64_t nowUs = SteadyNowUs();
    for (const auto& frame : frames) {
        // A paced frame is dated by its arrival, so a late wake-up of the thread does not add to
        // the reply's delay.
        const std::int64_t atUs = atArrival ? frame.ReceivedUs : nowUs;
        for (const auto& motor : motors)
            Schedule(motor->HandleFrame(frame, atUs), atUs * 1000, frame.Peer);
    }
}

void TSimLine::Schedule(std::vector<TSimReply> replies, std::int64_t fromNs, int peer)
{
    const std::int64_t byteNs = ByteNs(PacingBaud());
    {
        std::lock_guard lock(FMutex);
        FRepliesUnwritten += replies.size();
    }
    for (auto& reply : replies) {
        const std::int64_t dueNs = fromNs + std::int64_t{reply.DelayMs} * 1000000;
        if (byteNs == 0) {
            std::vector<std::uint8_t> whole = reply.Bytes;
            FOutgoing.emplace(dueNs, TOutgoing{std::move(reply.Bytes), peer, true, std::move(whole)});
            continue;
        }
        // Replies of several motors share the wire, so one waits until the one queued before it
        // has crossed.
        std::int64_t at = std::max(dueNs, FLineFreeNs);
        if (FTransport->Datagrams()) {
            at += byteNs * static_cast<std::int64_t>(reply.Bytes.size());
            std::vector<std::uint8_t> whole = reply.Bytes;
            FOutgoing.emplace(at, TOutgoing{std::move(reply.Bytes), peer, true, std::move(whole)});
        } else {
            // In pieces, as a receiver's FIFO hands them on: each when its last byte has crossed.
            for (std::size_t i = 0; i < reply.Bytes.size(); i += PieceBytes) {
                const std::size_t end = std::min(i + PieceBytes, reply.Bytes.size());
                at += byteNs * static_cast<std::int64_t>(end - i);
                // On a free line at 115200 baud, a 20-byte reply goes as 8, 8 and 4 bytes, due
                // 694440, 1388880 and 1736100 ns after its start. The last piece alone carries the
                // whole reply, so it is counted and logged once.
                const bool last = end == reply.Bytes.size();
                std::vector<std::uint8_t> piece(reply.Bytes.begin() + static_cast<std::ptrdiff_t>(i),
                                                reply.Bytes.begin() + static_cast<std::ptrdiff_t>(end));
                FOutgoing.emplace(at, TOutgoing{std::move(piece), peer, last, last ? reply.Bytes : std::vector<std::uint8_t>{}});
            }
        }
        FLineFreeNs = at;
    }
}

void TSimLine::WriteDue()
{
    const std::int64_t nowNs = SteadyNowNs();
    std::vector<std::vector<std::uint8_t>> ended;
    while (!FOutgoing.empty() && FOutgoing.begin()->first <= nowNs) {
        auto node = FOutgoing.extract(FOutgoing.begin());
        TOutgoing& out = node.mapped();
        if (out.EndsReply)
            ended.push_back(std::move(out.Whole));
        // Merging stops at another peer, since one write has one receiver. Datagrams are not
        // merged, so a reply stays one datagram.
        if (!FTransport->Datagrams()) {
            // The bytes of a stream that are due go out in one write.
            while (!FOutgoing.empty() && FOutgoing.begin()->first <= nowNs && FOutgoing.begin()->second.Peer == out.Peer) {
                auto next = FOutgoing.extract(FOutgoing.begin());
                if (next.mapped().EndsReply)
                    ended.push_back(std::move(next.mapped().Whole));
                out.Bytes.insert(out.Bytes.end(), next.mapped().Bytes.begin(), next.mapped().Bytes.end());
                out.EndsReply = next.mapped().EndsReply;
            }
        }
        FTransport->Write(out.Bytes, out.Peer);
    }
    // Logged before the count rises, so a test that waits for the reply finds its line already in
    // the file.
    LogSent(ended);
    const std::size_t written = ended.size();
    if (written == 0)
        return;  // nothing, or only the first bytes of a paced reply
    {
        std::lock_guard lock(FMutex);
        FRepliesSent += written;
        FRepliesUnwritten -= std::min(written, FRepliesUnwritten);
    }
    FChanged.notify_all();
}

} // namespace vxsim
