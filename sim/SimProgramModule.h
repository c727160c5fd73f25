#pragma once
// The program module of a simulated motor: its memory, its program state, the 64-byte
// replies of the program commands ('a' and 0x91), the download blocks ('b', 0x92), the memory
// reads ('c', 0x93), and the program password: register 24 on the steppers (protection flag
// register 25 bit 8), sub-commands 6 and 8 on the servos (register 237 bit 4). On the
// steppers the output command (sub-command 5) sets, then clears, its masks' bits of register 19.
//
// Threading: as TSimModule.
#include "SimMotor.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vxsim {

class TSimProgramModule {
public:
    static constexpr std::size_t MemorySize = 65536;
    static constexpr std::size_t ReplySize = 64;

    static std::shared_ptr<TSimProgramModule> Install(TSimMotor& motor, int family);

    std::vector<std::uint8_t> Memory(std::size_t from, std::size_t count) const;
    void SetMemory(std::size_t at, const std::vector<std::uint8_t>& bytes);
    void SetState(std::uint8_t state);
    // The bytes after the address of every program command ('a' or 0x91), with the header.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> Commands() const;
    // (block number, byte count) of every download block.
    std::vector<std::pair<int, int>> Blocks() const;
    std::string Password() const;
    // The memory read answers this many bytes more than asked.
    void SetReadSurplus(int extra);

private:
    explicit TSimProgramModule(int family) : FFamily(family) {}
    std::optional<std::vector<std::uint8_t>> Command(TSimMotor& motor, std::uint8_t header, const TSimFrame& frame);
    std::optional<std::vector<std::uint8_t>> Block(const TSimFrame& frame);
    std::optional<std::vector<std::uint8_t>> Read(std::uint8_t header, const TSimFrame& frame);
    void Protect(TSimMotor& motor, bool on);
    void CommandRegisterWritten(TSimMotor& motor, int value);

    const int FFamily;
    mutable std::mutex FMutex;
    std::vector<std::uint8_t> FMemory = std::vector<std::uint8_t>(MemorySize, 0);
    std::uint8_t FState = 0;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> FCommands;
    std::vector<std::pair<int, int>> FBlocks;
    std::string FPassword;
    int FReadSurplus = 0;
    // The register-24 exchange under way.
    std::vector<int> FSequence;
};

} // namespace vxsim
