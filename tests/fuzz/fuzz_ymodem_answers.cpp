// Feeds arbitrary answers to the YMODEM sender: the input is cut into the receiver's answers
// to the sender's writes, one answer a write, each preceded by its length byte (0: silence
// through the polls). Whatever comes, the transfer ends (done or refused), never reads past a
// buffer and never waits for more than its polls.
#include "update/YmodemSender.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

class TFuzzLink : public vx::TYmodemLink {
public:
    TFuzzLink(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    bool Write(const std::uint8_t*, std::size_t) override
    {
        // The next answer becomes readable.
        if (FAt < FSize) {
            const std::size_t length = std::min<std::size_t>(FData[FAt], FSize - FAt - 1);
            FPending.insert(FPending.end(), FData + FAt + 1, FData + FAt + 1 + length);
            FAt += 1 + length;
        }
        return true;
    }
    long Read(std::uint8_t* into, std::size_t max, int waitMs) override
    {
        if (waitMs > vx::Ymodem::PollMs || ++FReads > MaxReads)
            std::abort();
        const std::size_t n = std::min(max, FPending.size());
        std::copy(FPending.begin(), FPending.begin() + static_cast<long>(n), into);
        FPending.erase(FPending.begin(), FPending.begin() + static_cast<long>(n));
        return static_cast<long>(n);
    }
    bool Pause(int) override { return true; }
    void Progress(int percent) override
    {
        if (percent < 0 || percent > 100)
            std::abort();
    }

private:
    // Far more than the polls of every block of the largest file here.
    static constexpr int MaxReads = 100000;
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
    std::vector<std::uint8_t> FPending;
    int FReads = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the file size in KiB and a few bytes more.
    const int fileSize = (data[0] & 0x07) * 1024 + (data[0] >> 3);
    std::vector<std::uint8_t> file(static_cast<std::size_t>(fileSize), 0x5A);
    TFuzzLink link(data + 1, size - 1);
    vx::TYmodemSender sender(link);
    const int result = sender.Send(file.data(), fileSize, "dul85.bin");
    if (result != -1 && result != fileSize)
        std::abort();
    return 0;
}
