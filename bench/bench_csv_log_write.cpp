// The data logger's write: 11 rows into a log of 1 MB and into one of 100 MB. The goal is a
// write that does not grow with the file: the 100 MB case within 2 x the 1 MB case. Each
// figure is the median of several writes; the logs live in a temporary folder.
#include "BenchVerdict.h"
#include "modules/CsvLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Runs = 31;
constexpr double GoalRatio = 2.0;

// A log of about the size given, in the logger's own lines.
void MakeLog(const std::string& folder, int serial, std::size_t bytes)
{
    vx::SCsvLogRecord record{123456, 762, 12345, 7, -3, 100, 0, 0, 24, 5004, 1, 3};
    std::string chunk = vx::CsvLogHeader(vx::TCsvLogGroup::SmallServo, "17/12/2026 14:00:00") + "\r\n";
    while (chunk.size() < (1u << 20))
        chunk += vx::CsvLogRow(vx::TCsvLogGroup::SmallServo, record) + "\r\n";
    std::ofstream out(vx::CsvLogFilePath(folder, serial), std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += chunk.size())
        out << chunk;
}

double MedianWriteMs(const std::string& folder, int serial)
{
    std::vector<vx::TCsvPendingRow> rows;
    for (int i = 0; i < 11; ++i)
        rows.push_back({serial, vx::TCsvLogGroup::SmallServo, std::to_string(i * 1000) + ";12345;762;7;-3;100;0;24;5004;3;1"});
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const vx::TCsvWriteResult result = vx::WriteCsvLogRows(folder, rows, "17/12/2026 14:00:00");
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!result.Error.empty()) {
            std::fprintf(stderr, "write failed: %s\n", result.Error.c_str());
            return -1;
        }
    }
    std::nth_element(ms.begin(), ms.begin() + Runs / 2, ms.end());
    return ms[Runs / 2];
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("bench_csv_log_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    MakeLog(folder.string(), 1, 1u << 20);
    MakeLog(folder.string(), 100, 100u << 20);
    const double small = MedianWriteMs(folder.string(), 1);
    const double large = MedianWriteMs(folder.string(), 100);
    std::filesystem::remove_all(folder);
    if (small < 0 || large < 0)
        return vxbench::PrintNoFigure("CSV log write", vxbench::Format("100 MB / 1 MB at most %.1f", GoalRatio));
    const double ratio = large / small;
    std::printf("11 rows into a log of   1 MB: %8.3f ms\n", small);
    std::printf("11 rows into a log of 100 MB: %8.3f ms\n", large);
    const bool met = vxbench::PrintVerdict("CSV log write, 100 MB / 1 MB " + vxbench::Format("%.2f", ratio),
                                           vxbench::Format("at most %.1f", GoalRatio), ratio <= GoalRatio);
    return met ? 0 : 1;
}
