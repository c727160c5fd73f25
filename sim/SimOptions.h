#pragma once
// vxsim's options and the motor they build: the family preset, its factory values and motion,
// the module, then the program module's program and password, then the registers that --set
// names, last, so a tester's value wins over every preset. What the motor holds then is what a
// restart and load defaults come back with.
#include "SimMotor.h"
#include "SimProgramModule.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vxsim {

// A refusal of the options: one line that names the bad item.
struct TSimBadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TSimRegisterSetting {
    int Register = 0;
    std::int32_t Value = 0;
};

struct TSimOptions {
    enum class TMode { None, Pty, Udp, Tcp } Mode = TMode::None;
    int TcpPort = 0;
    int Address = 1;
    int Pace = 0;
    int Family = 0;
    int Module = 0;
    bool AbsEncoder = false;
    std::int32_t Serial = 12345;
    std::uint32_t Seed = 1;
    std::string Log;
    TSimFault Fault = TSimFault::None;
    int StopMs = 0;
    int BootKind = -1;
    std::vector<TSimRegisterSetting> Settings;
    // The program module's memory image as the program sends it; empty: no program.
    std::vector<std::uint8_t> Program;
    std::string Password;
};

extern const char* const SimUsageText;

// The options after the program name; throws TSimBadOption.
TSimOptions ParseSimOptions(const std::vector<std::string>& args);
// "REG=VALUE[,REG=VALUE...]": registers 0 to 255, values decimal or 0x hex, a sign allowed,
// from -2147483648 to 0xFFFFFFFF (the 32 bits of a register); throws TSimBadOption.
std::vector<TSimRegisterSetting> ParseRegisterSettings(const std::string& text);
// A program image file: a length word (low byte first) that names the file's size, the blocks
// and the end tag 0xAF, as the program writes it to File.dmp at every transfer; throws
// TSimBadOption.
std::vector<std::uint8_t> ReadProgramImage(const std::string& path);

// The motor of the options; the program module when the motor carries one, else null.
std::shared_ptr<TSimProgramModule> BuildSimMotor(TSimMotor& motor, const TSimOptions& options);

} // namespace vxsim
