// Flash writes of the firmware loader against the simulated boot loader on a pseudo-terminal
// paced at 57600 baud: a kind-0 container of 128 KiB (or the KiB given as the argument) in
// blocks of 258 bytes. Prints the time per block beside its floor, the wire time of the block's
// frames (announcement, its reply, the 258 bytes, two status frames) at 10 bits a byte plus
// the three 50-ms pauses after the replies, and the ratio to it (goal: within 110 %).
#include "BenchVerdict.h"
#include "SimBootLoader.h"
#include "SimLine.h"
#include "link/Crc.h"
#include "link/SerCom.h"
#include "platform/Errors.h"
#include "platform/Messages.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int Baud = 57600;
// Used twice in main(): in the environment variable's name, VELTRIX_COM9, and as the port number
// given to TSerCom. Both must name the same port.
constexpr int ComPort = 9;
constexpr int BlockData = 256;
constexpr int BlockBytes = BlockData + 2;
// In wire order: announcement 8, reply 3, the block 258, two status frames of 4, so 277 bytes a
// block.
constexpr int FrameBytes = 8 + 3 + BlockBytes + 4 + 4;
constexpr double PausesMs = 3 * vx::TVoxLoadProtocol::ReplyPauseMs;
constexpr double GoalRatio = 1.10;

// Low byte first, and bits above the 16th are dropped: 0x1234 goes out as 34 12.
void PutU16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Low half first, so the whole value is little-endian: 0x0001FF00 becomes 00 FF 01 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Appends one record of 14 bytes plus the payload: marker, type, length, parameter, payload,
// checksum. The length counts the payload alone.
void PutRecord(std::vector<std::uint8_t>& file, unsigned type, std::uint32_t parameter, const std::vector<std::uint8_t>& payload)
{
    // The file already holds earlier records, so the checksum has to start at this record's marker
    // and not at the file's beginning.
    const std::size_t start = file.size();
    file.push_back(0xAA);
    file.push_back(0x55);
    PutU16(file, type);
    PutU32(file, static_cast<std::uint32_t>(payload.size()));
    PutU32(file, parameter);
    file.insert(file.end(), payload.begin(), payload.end());
    const std::uint16_t crc = vx::Crc16Xmodem(file.data() + start, static_cast<unsigned>(file.size() - start));
    // The checksum goes high byte first, unlike the little-endian fields before it.
    file.push_back(static_cast<std::uint8_t>(crc >> 8));
    file.push_back(static_cast<std::uint8_t>(crc));
}

// A kind-0 header and the flash blocks, each ending in its block check.
std::vector<std::uint8_t> Container(int blocks)
{
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> header(100, 0);
    header[0] = 0;  // loader kind 0, target 0 in the record's parameter
    PutRecord(file, 1, 0, header);
    for (int b = 0; b < blocks; ++b) {
        std::vector<std::uint8_t> payload(BlockData);
        // The pattern wraps at 256 and shifts by 31 from block to block, so neighbouring blocks
        // differ: block 1, byte 230 is 261 - 256 = 5.
        for (int i = 0; i < BlockData; ++i)
            payload[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(b * 31 + i);
        // Taken before the two check bytes are appended, so it covers the 256 data bytes only. The
        // record's own checksum then covers data and check together.
        const std::uint16_t crc = vx::Crc16Xmodem(payload.data(), BlockData);
        payload.push_back(static_cast<std::uint8_t>(crc >> 8));
        payload.push_back(static_cast<std::uint8_t>(crc));
        // The parameter is the block's byte offset: block 511, the last of 128 KiB, gets 0x1FF00.
        PutRecord(file, 2, static_cast<std::uint32_t>(b * BlockData), payload);
    }
    return file;
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, so such an argument ends in the usage message too.
    const int kib = argc > 1 ? std::atoi(argv[1]) : 128;
    if (kib <= 0) {
        std::fprintf(stderr, "usage: bench_boot_flash_write [KiB]\n");
        return 2;
    }
    // Four blocks a KiB, 512 by default; kib is at least 1 here, so the division by blocks below
    // never meets zero.
    const int blocks = kib * 1024 / BlockData;

    char dir[] = "/tmp/vx_bench_boot_XXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string file = std::string(dir) + "/flash.vaf";
    {
        const auto bytes = Container(blocks);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // LoadFile opens the file.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
    }

    auto line = vxsim::TSimLine::OnPty();
    line->SetPacingBaud(Baud);
    auto boot = vxsim::TSimBootLoader::Install(*line, 0, Baud);
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    setenv(("VELTRIX_COM" + std::to_string(ComPort)).c_str(), line->SlavePath().c_str(), 1);

    vx::TVoxLoadCore container;
    double perBlockMs = 0;
    try {
        container.LoadFile(file);
        auto port = std::make_unique<vx::TSerCom>(ComPort, Baud, 10000, 0);
        port->Open();
        vx::TVoxLoadProtocol protocol(container, vx::NoWindow, std::move(port));
        // The clock starts after the container is loaded and the port is open, so only the block
        // writes are measured.
        const auto start = std::chrono::steady_clock::now();
        protocol.WriteFlashBlocks();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        perBlockMs = ms / blocks;
    } catch (const vx::TErr& e) {
        std::fprintf(stderr, "failed: %s\n", e.Message.c_str());
        return vxbench::PrintNoFigure("flash block write", vxbench::Format("at most %.0f %%", GoalRatio * 100));
    } catch (const vx::TSerErr& e) {
        std::fprintf(stderr, "failed: %s\n", e.Message.c_str());
        return vxbench::PrintNoFigure("flash block write", vxbench::Format("at most %.0f %%", GoalRatio * 100));
    }
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(file.c_str());
    rmdir(dir);

    // 277 bytes at 57600 baud take 48.1 ms; with pauses of 150 ms the floor is 198.1 ms, and the
    // goal allows about 217.9 ms.
    const double floorMs = FrameBytes * 10.0 * 1000.0 / Baud + PausesMs;
    const double ratio = perBlockMs / floorMs;
    // The received count is for the reader only; the verdict rests on the ratio, whose time is
    // divided by the blocks requested.
    std::printf("WriteFlashBlocks, %d blocks of %d bytes at %d baud: %.1f ms a block, floor %.1f ms, ratio %.1f %% "
                "(goal %.0f %%), %.1f s in all; blocks received %zu\n",
                blocks, BlockBytes, Baud, perBlockMs, floorMs, ratio * 100, GoalRatio * 100, perBlockMs * blocks / 1000,
                boot->Blocks().size());
    // The unrounded ratio is compared, so 110.04 % prints as 110.0 % and still misses the goal.
    const bool met = vxbench::PrintVerdict("flash block write " + vxbench::Format("%.1f %% of the floor", ratio * 100),
                                           vxbench::Format("at most %.0f %%", GoalRatio * 100), ratio <= GoalRatio);
    return met ? 0 : 1;
}
