/*
 * Turns a stream of received bytes into command frames and keeps what did not fit. New bytes join
 * those left over from earlier calls, and parsing is tried at the front of that buffer until it
 * needs more bytes; a byte that can start no frame moves to the current run of rejected bytes. A
 * completed frame closes that run, and the caller fetches closed runs separately. The buffer and
 * the run live across calls, so one parser serves one stream.
 */
#include "SimFrame.h"

#include <chrono>
#include <utility>

namespace vxsim {

namespace {

constexpr std::uint8_t EndSync = 0xAA;

enum class TParse { Frame, Incomplete, NoFrame };

// Tries to read one frame at the start of bytes; on Frame, length is its size.
TParse ParseOne(const std::vector<std::uint8_t>& bytes, std::size_t& length, std::vector<std::uint8_t>& params)
{
    if (bytes.size() < 3)
        return TParse::Incomplete;
    if (bytes[0] != bytes[1] || bytes[1] != bytes[2])
        return TParse::NoFrame;
    params.clear();
    // A lone last byte is left for the next call, since its partner may not have arrived.
    for (std::size_t i = 3; i + 1 < bytes.size(); i += 2) {
        const std::uint8_t value = bytes[i];
        const std::uint8_t complement = bytes[i + 1];
        // Tested before the complement check: 170 pairs with 85, so 170 170 would otherwise count
        // as a broken pair.
        if (value == EndSync && complement == EndSync) {
            length = i + 2;
            return TParse::Frame;
        }
        if (complement != 255 - value)
            return TParse::NoFrame;
        params.push_back(value);
    }
    return TParse::Incomplete;
}

} // namespace

std::int64_t SteadyNowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

std::vector<TSimFrame> TSimFrameParser::Feed(const std::uint8_t* data, std::size_t length, std::int64_t nowUs,
                                             int peer, int baud)
{
    // The gap since the previous call counts, not the age of the first byte: a frame that trickles
    // in survives while no gap exceeds 500 ms.
    if (!FPending.empty() && nowUs - FLastUs > StaleUs) {
        for (std::uint8_t b : FPending)
            Skip(b, FLastUs, peer);
        FPending.clear();
        EndRun();
    }
    FLastUs = nowUs;
    FPending.insert(FPending.end(), data, data + length);

    std::vector<TSimFrame> frames;
    for (;;) {
        std::size_t frameLength = 0;
        std::vector<std::uint8_t> params;
        const TParse result = ParseOne(FPending, frameLength, params);
        if (result == TParse::Incomplete)
            break;
        if (result == TParse::NoFrame) {
            Skip(FPending.front(), nowUs, peer);
            // Dropping one byte and not three lets a header start inside the rejected part: with
            // 17 80 80 80 the 17 goes and the next try begins at the first 80.
            FPending.erase(FPending.begin());
            continue;
        }
        EndRun();
        TSimFrame frame;
        frame.Command = FPending[0];
        frame.Params = std::move(params);
        frame.Bytes.assign(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(frameLength));
        frame.ReceivedUs = nowUs;
        frame.Peer = peer;
        frame.Baud = baud;
        frames.push_back(std::move(frame));
        FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(frameLength));
    }
    return frames;
}

void TSimFrameParser::Skip(std::uint8_t byte, std::int64_t nowUs, int peer)
{
    FRun.Bytes.push_back(byte);
    FRun.ReceivedUs = nowUs;
    FRun.Peer = peer;
}

void TSimFrameParser::EndRun()
{
    if (FRun.Bytes.empty())
        return;
    FRejected.push_back(std::move(FRun));
    FRun = {};
}

std::vector<TSimRejected> TSimFrameParser::TakeRejected()
{
    return std::exchange(FRejected, {});
}

} // namespace vxsim
