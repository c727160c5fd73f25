#pragma once
// The frames the simulated motor receives, and the parser that finds them in a byte stream.
//
// A frame is the command byte three times, byte-and-complement pairs, and 0xAA 0xAA (which no
// pair can be, so the end is unambiguous). Bytes that start no frame are skipped one by one.
#include <cstdint>
#include <vector>

namespace vxsim {

struct TSimFrame {
    std::uint8_t Command = 0;
    std::vector<std::uint8_t> Params;  // the pair values, complements removed
    std::vector<std::uint8_t> Bytes;   // the frame as it came on the wire
    std::int64_t ReceivedUs = 0;       // steady clock (kernel time for datagrams)
    int Peer = 0;                      // the sender, for a line with several peers
    int Baud = 0;                      // the sender's line speed as it was read (0: none)
};

// Bytes that made no frame, as one run.
struct TSimRejected {
    std::vector<std::uint8_t> Bytes;
    std::int64_t ReceivedUs = 0;  // of the run's last byte
    int Peer = 0;
};

class TSimFrameParser {
public:
    // A partial frame older than this is dropped when new bytes come.
    static constexpr std::int64_t StaleUs = 500000;

    // Adds received bytes, sent at baud; returns the frames they complete.
    std::vector<TSimFrame> Feed(const std::uint8_t* data, std::size_t length, std::int64_t nowUs, int peer,
                                int baud = 0);
    // The runs of skipped bytes that ended so far: a run ends where a frame begins, or with a
    // stale partial frame dropped.
    std::vector<TSimRejected> TakeRejected();

private:
    void Skip(std::uint8_t byte, std::int64_t nowUs, int peer);
    void EndRun();

    std::vector<std::uint8_t> FPending;
    std::int64_t FLastUs = 0;
    TSimRejected FRun;
    std::vector<TSimRejected> FRejected;
};

// Now on the steady clock, in microseconds.
std::int64_t SteadyNowUs();

} // namespace vxsim
