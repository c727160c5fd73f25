#pragma once
// The program module of a simulated motor: its memory, its program state, the 64-byte
// replies of the program commands ('a' and 0x91), the download blocks ('b', 0x92), the memory
// reads ('c', 0x93), and the program password: register 24 on the steppers (protection flag
// register 25 bit 8), sub-commands 6 and 8 on the servos (register 237 bit 4); a protected
// program reads as zeros. On the
// steppers the output command (sub-command 5) sets, then clears, its masks' bits of register 19.
// The state follows the run commands (start and continue 1, stop 7, pause 3, single step 2 at
// the step's first address); a download leaves it at 7. Each status reply carries the state in
// byte 0, the executing address in bytes 1 and 2 (it advances through the code while the
// program runs), the sum of the stored program's code in bytes 4 and 5 and the input byte in 6.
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
    std::uint8_t State() const;
    // The executing address; the bytes it advances at every status reply while running.
    void SetAddress(std::uint16_t address);
    std::uint16_t Address() const;
    void SetAddressStep(int bytes);
    // What byte 6 of the replies reports.
    void SetInputs(std::uint8_t inputs);
    // The sum of the code of the program block in memory; 0 without one.
    std::uint16_t Checksum() const;
    // The bytes after the address of every program command ('a' or 0x91), with the header.
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> Commands() const;
    // (block number, byte count) of every download block.
    std::vector<std::pair<int, int>> Blocks() const;
    std::string Password() const;
    // A password set as the program sets it: the program is protected until it is unlocked.
    void SetPassword(TSimMotor& motor, const std::string& text);
    // The memory read answers this many bytes more than asked.
    void SetReadSurplus(int extra);

private:
    explicit TSimProgramModule(int family) : FFamily(family) {}
    std::optional<std::vector<std::uint8_t>> Command(TSimMotor& motor, std::uint8_t header, const TSimFrame& frame);
    std::optional<std::vector<std::uint8_t>> Block(const TSimFrame& frame);
    std::optional<std::vector<std::uint8_t>> Read(TSimMotor& motor, std::uint8_t header, const TSimFrame& frame);
    bool Protected(TSimMotor& motor) const;
    void Protect(TSimMotor& motor, bool on);
    void CommandRegisterWritten(TSimMotor& motor, int value);
    void FollowRunCommand(int sub, const std::vector<std::uint8_t>& params);
    // Under the lock: the program block's place in the image in memory, and the code's sum.
    void TakeStoredProgram();

    const int FFamily;
    mutable std::mutex FMutex;
    std::vector<std::uint8_t> FMemory = std::vector<std::uint8_t>(MemorySize, 0);
    std::uint8_t FState = 0;
    std::uint16_t FAddress = 0;
    int FAddressStep = 4;
    std::uint8_t FInputs = 0;
    std::uint16_t FChecksum = 0;
    std::size_t FCodeLength = 0;
    std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> FCommands;
    std::vector<std::pair<int, int>> FBlocks;
    std::string FPassword;
    int FReadSurplus = 0;
    // The register-24 exchange under way.
    std::vector<int> FSequence;
};

} // namespace vxsim
