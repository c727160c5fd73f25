// The hex stream codec: decoding a text of 10,000,000 characters (the longest program line the
// setup-file reader takes) and encoding 5,000,000 bytes, in MB/s of text, beside the goal of
// 100 MB/s. Each figure is the median of several runs.
#include "BenchVerdict.h"
#include "setupfile/HexStreamText.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t StreamBytes = 5'000'000;
constexpr std::size_t DecodeTextChars = 10'000'000;
constexpr int Runs = 9;
constexpr double GoalMBps = 100.0;

template <typename F>
double MedianSeconds(F&& work)
{
    std::vector<double> seconds;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(seconds.begin(), seconds.begin() + Runs / 2, seconds.end());
    return seconds[Runs / 2];
}

double Report(const char* what, std::size_t textChars, double seconds)
{
    const double mbps = static_cast<double>(textChars) / 1e6 / seconds;
    std::printf("%-40s %8.1f MB/s\n", what, mbps);
    return mbps;
}

} // namespace

int main()
{
    std::mt19937 random(42);
    std::vector<std::uint8_t> stream(StreamBytes);
    for (auto& b : stream)
        b = static_cast<std::uint8_t>(random());

    std::string text;
    const double encodeSeconds = MedianSeconds([&] { text = vx::StreamToHexText(stream); });
    const double encode = Report("StreamToHexText, 5,000,000 bytes", text.size(), encodeSeconds);

    // 16 characters of count and sum, the rest the bytes.
    const std::vector<std::uint8_t> decodeStream(stream.begin(), stream.begin() + (DecodeTextChars - 16) / 2);
    const std::string decodeText = vx::StreamToHexText(decodeStream);
    std::size_t decoded = 0;
    const double decodeSeconds = MedianSeconds([&] { decoded = vx::HexTextToStream(decodeText).size(); });
    if (decoded != decodeStream.size()) {
        std::fprintf(stderr, "decoding went wrong\n");
        return vxbench::PrintNoFigure("hex stream", vxbench::Format("at least %.0f MB/s", GoalMBps));
    }
    const double decode = Report("HexTextToStream, 10,000,000 characters", decodeText.size(), decodeSeconds);
    const double slower = std::min(encode, decode);
    const bool met = vxbench::PrintVerdict("hex stream, the slower way " + vxbench::Format("%.1f MB/s", slower),
                                           vxbench::Format("at least %.0f MB/s", GoalMBps), slower >= GoalMBps);
    return met ? 0 : 1;
}
