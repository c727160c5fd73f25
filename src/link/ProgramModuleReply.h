#pragma once
// The 64-byte block (sixteen 32-bit words) that a program-module command returns: zero-filled,
// then the reply bytes from its start. Its first byte is the program state.
#include <array>
#include <cstddef>
#include <cstdint>

namespace vx {

struct ProgramModuleReply {
    static constexpr std::size_t Size = 64;
    static constexpr std::size_t Words = 16;
    // The state right after a download.
    static constexpr std::uint8_t DownloadFinished = 12;
    // What the main window shows while no motor answers.
    static constexpr std::uint8_t NoConnection = 0x70;

    std::array<std::uint8_t, Size> Bytes{};

    std::uint8_t State() const { return Bytes[0]; }
    std::uint32_t Word(std::size_t i) const
    {
        std::uint32_t w = 0;
        for (std::size_t b = 0; b < 4; ++b)
            w |= static_cast<std::uint32_t>(Bytes[4 * i + b]) << (8 * b);
        return w;
    }
    std::uint16_t Word16(std::size_t i) const
    {
        return static_cast<std::uint16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
    }
    // What the main window feeds into its pseudo registers 256 and 257.
    int PseudoRegister256() const { return Bytes[6]; }
    int PseudoRegister257() const { return Word16(3) >> 12; }
};
static_assert(sizeof(ProgramModuleReply) == ProgramModuleReply::Size);

// Sub-commands of the program-module commands.
enum TProgramSubCommand : int {
    psStatus = 0,
    psStart = 1,
    psStop = 2,
    psPause = 3,
    psStep = 4,
    psOutputs = 5,
    psSetPassword = 6,
    psPrepareDownload = 7,
    psUnlock = 8,
};

} // namespace vx
