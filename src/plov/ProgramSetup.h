#pragma once
// The settings a program carries in its source header.
#include <cstdint>

namespace vx {

struct ProgramSetup {
    std::uint8_t InputFilter = 0;          // 0/1
    std::uint8_t SkipInitialization = 0;   // 0/1
    std::uint32_t TransferSetting = 0;     // 0 program, source and remarks; 1 program and source; 2 program only
    std::uint8_t InPositionOnOutput1 = 0;  // 0/1
    std::uint8_t ErrorOnOutput2 = 0;       // 0/1

    friend bool operator==(const ProgramSetup&, const ProgramSetup&) = default;
};

} // namespace vx
