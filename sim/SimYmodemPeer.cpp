/*
 * Relays a YMODEM batch between the line and an rb process, and works out from the traffic when
 * the batch is over. Take queues the sender's bytes for rb and Pump collects rb's answers; both
 * show what passes to the batch watch, which cuts the sender's stream into units. The end of rb's
 * output also ends the batch.
 */
#include "SimYmodemPeer.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

namespace vxsim {

namespace {

constexpr std::uint8_t Soh = 0x01;
constexpr std::uint8_t Stx = 0x02;
constexpr std::uint8_t Eot = 0x04;
constexpr std::uint8_t Ack = 0x06;

// A block is 3 header bytes, 128 or 1024 data bytes and a 2-byte CRC: 133 or 1029 in all. 0 marks
// a byte that cannot start a unit.
std::size_t UnitLength(std::uint8_t first)
{
    switch (first) {
    case Soh: return 133;
    case Stx: return 1029;
    case Eot: return 1;
    default: return 0;
    }
}

} // namespace

// Units may be split across calls, so FUnit keeps the incomplete one. Bytes between units that
// start none are skipped.
void TSimYmodemBatchWatch::Sent(const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (FUnit.empty() && UnitLength(data[i]) == 0)
            continue;
        FUnit.push_back(data[i]);
        if (FUnit.size() < UnitLength(FUnit[0]))
            continue;
        if (FUnit[0] == Eot)
            FAfterEot = true;
        else if (FUnit[0] == Soh && FAfterEot && FUnit[3] == 0)
            FEndOfBatchSent = true;
        else
            FAfterEot = false;
        FUnit.clear();
    }
}

void TSimYmodemBatchWatch::Answered(const std::uint8_t* data, std::size_t length)
{
    if (FEndOfBatchSent && std::find(data, data + length, Ack) != data + length)
        FEnded = true;
}

std::vector<std::uint8_t> TSimRbRelay::Take(const std::uint8_t* data, std::size_t length)
{
    // The watch must see the bytes before rb does, so that it knows the end-of-batch block when
    // the ACK comes.
    FWatch.Sent(data, length);
    FToRb.insert(FToRb.end(), data, data + length);
    Flush();
    return {};
}

void TSimRbRelay::Flush()
{
    while (!FToRb.empty() && !FEof) {
        const ssize_t n = write(FRb.Fd(), FToRb.data(), FToRb.size());
        if (n <= 0)
            return;  // full for now (or gone): the next pump tries again
        // A partial write keeps the rest in order: of 1029 bytes with 1000 taken, 29 wait for the
        // next Flush.
        FToRb.erase(FToRb.begin(), FToRb.begin() + n);
    }
}

std::vector<std::uint8_t> TSimRbRelay::Pump()
{
    Flush();
    std::vector<std::uint8_t> said;
    std::array<std::uint8_t, 256> part{};
    while (!FEof) {
        const ssize_t n = read(FRb.Fd(), part.data(), part.size());
        if (n > 0) {
            said.insert(said.end(), part.begin(), part.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // From here Fd gives -1, and BatchEnded and Finished are true.
        FEof = true;
        FRb.WaitForExit(3000);
    }
    FWatch.Answered(said.data(), said.size());
    return said;
}

std::vector<TSimYmodemFile> TSimRbRelay::Files() const
{
    std::vector<TSimYmodemFile> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(FRb.Folder(), error)) {
        const std::string name = entry.path().filename().string();
        if (auto bytes = FRb.File(name))
            files.push_back({name, std::move(*bytes)});
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return files;
}

} // namespace vxsim
