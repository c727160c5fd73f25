// The firmware dialog's index refresh over 100 containers of 512 KiB, beside its floor: reading
// the same bytes once and running the CRC-16/XMODEM over them (a refresh reads and checks every
// record of every file). Goal: within 1.5 times the floor. Medians of several warm runs.
#include "BenchVerdict.h"
#include "link/Crc.h"
#include "update/FileIndex.h"
#include "update/VoxLoadCore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Writes synthetic firmware containers to a temporary folder, then times an index refresh against
// a plain read and checksum of the same files. PutRecord frames one record, Container strings
// records together up to the file size, and main writes the files and keeps their paths. One
// untimed pass of each kind warms the page cache; after that the two are timed in turn, so a slow
// spell of the machine tends to fall on both. The ratio of the two medians decides the exit code.
constexpr int FileCount = 100;
constexpr std::size_t FileSize = 512 * 1024;
constexpr std::size_t BlockData = 256;
constexpr int Runs = 7;
constexpr double Goal = 1.5;

// Appends a 12-byte head, the payload and a 2-byte checksum, so a record is 14 bytes longer than
// its payload. The head's number fields are little-endian: a payload of 256 bytes gives the length
// bytes 00 01 00 00.
void PutRecord(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint32_t parameter,
               const std::vector<std::uint8_t>& payload)
{
    // out may already hold earlier records, so the checksum has to start at this record. An offset
    // is kept, not a pointer, because the inserts can reallocate the buffer.
    const std::size_t start = out.size();
    const std::uint32_t length = static_cast<std::uint32_t>(payload.size());
    const std::uint8_t head[12] = {0xAA, 0x55, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8),
                                   static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                   static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24),
                                   static_cast<std::uint8_t>(parameter), static_cast<std::uint8_t>(parameter >> 8),
                                   static_cast<std::uint8_t>(parameter >> 16), static_cast<std::uint8_t>(parameter >> 24)};
    out.insert(out.end(), head, head + 12);
    out.insert(out.end(), payload.begin(), payload.end());
    const std::uint16_t crc = vx::Crc16Xmodem(out.data() + start, static_cast<unsigned>(out.size() - start));
    // The checksum covers head and payload, so it is computed before its own bytes are added. It
    // is stored high byte first, unlike the head fields: 0x1234 goes out as 12 34.
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    out.push_back(static_cast<std::uint8_t>(crc));
}

// A motor firmware: a header, then flash blocks until the file holds FileSize bytes.
std::vector<std::uint8_t> Container(int index)
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> header = {0x8A, 0x80, 0x04, 0x00};
    const std::string description = "VOX1500 bench " + std::to_string(index);
    header.insert(header.end(), description.begin(), description.end());
    header.push_back(0);
    PutRecord(bytes, 1, 2u | (0u << 16), header);
    std::vector<std::uint8_t> block(BlockData);
    std::uint32_t address = 0;
    // Stops before a block that would pass FileSize, counting 14 bytes of framing. For index 0 the
    // header record takes 34 bytes and 1941 blocks of 270 bytes follow, 524104 in all and 184
    // under the limit. The read buffer in ReadAndCheck relies on no file being larger.
    while (bytes.size() + 14 + BlockData <= FileSize) {
        // The index shifts the pattern from file to file: in the first block, byte 2 is 14 in file
        // 0 and 17 in file 3.
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<std::uint8_t>(address * 31 + i * 7 + static_cast<std::size_t>(index));
        PutRecord(bytes, 2, address, block);
        address += BlockData;
    }
    return bytes;
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty; of 7 runs
// this picks the fourth smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Whatever work returns is dropped, so callers carry results out through captured variables.
template <typename F>
double TimeMs(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor: every file read once into one buffer and checked with one CRC pass.
std::uint32_t ReadAndCheck(const std::vector<std::string>& files)
{
    std::uint32_t sum = 0;
    std::vector<std::uint8_t> buffer(FileSize);
    for (const std::string& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            std::exit(1);
        std::size_t got = 0;
        // A read may return fewer bytes than asked for, so the loop goes on until the buffer is
        // full, the file ends or an error gives a negative count.
        for (ssize_t n; got < buffer.size() && (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
            got += static_cast<std::size_t>(n);
        ::close(fd);
        // The sum is returned and finally printed, so the compiler cannot drop the checksum work.
        // It is unsigned, so overflow merely wraps.
        sum += vx::Crc16Xmodem(buffer.data(), static_cast<unsigned>(got));
    }
    return sum;
}

} // namespace

int main()
{
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array.
    char pattern[] = "/tmp/vxbench-index-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    const fs::path folder = pattern;
    std::vector<std::string> files;
    for (int i = 0; i < FileCount; ++i) {
        const std::vector<std::uint8_t> bytes = Container(i);
        const fs::path file = folder / ("motor" + std::to_string(1000 + i) + ".vaf");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        files.push_back(file.string());
    }

    vx::TVoxLoadCore indexLoader;
    std::vector<double> floorMs, refreshMs;
    std::uint32_t sink = ReadAndCheck(files);
    std::size_t listed = vx::RefreshFileList(indexLoader, {folder.string()}).Files.size();
    for (int run = 0; run < Runs; ++run) {
        floorMs.push_back(TimeMs([&] { sink += ReadAndCheck(files); }));
        refreshMs.push_back(TimeMs([&] { listed = vx::RefreshFileList(indexLoader, {folder.string()}).Files.size(); }));
    }
    // Removed before the count is checked, so both ways out below leave no folder behind.
    fs::remove_all(folder);
    // A refresh that skipped files would do less work and look fast, so its time is not judged.
    if (listed != FileCount) {
        std::printf("refresh listed %zu of %d files\n", listed, FileCount);
        return vxbench::PrintNoFigure("RefreshFileList", vxbench::Format("at most %.2fx the floor", Goal));
    }
    const double floor = Median(floorMs), refresh = Median(refreshMs);
    std::printf("%d containers of %zu KiB, %zu-byte blocks (check %u)\n", FileCount, FileSize / 1024, BlockData,
                static_cast<unsigned>(sink & 0xFF));
    std::printf("floor (read once + CRC)   %8.1f ms\n", floor);
    std::printf("RefreshFileList           %8.1f ms\n", refresh);
    const bool met = vxbench::PrintVerdict("RefreshFileList " + vxbench::Format("%.2fx the floor", refresh / floor),
                                           vxbench::Format("at most %.2fx", Goal), refresh / floor <= Goal);
    return met ? 0 : 1;
}
