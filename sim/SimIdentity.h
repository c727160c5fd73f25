#pragma once
// The identification side of the simulated motor: the information block ']', the module
// status '_', the register pages 'Q', and the moves that register 43 starts.
#include "SimMotor.h"

#include <cstdint>
#include <vector>

namespace vxsim {

// The information block's words as the motor sends them (least significant byte first).
std::vector<std::uint8_t> InfoBlockBytes(std::int32_t encoderType, std::int32_t encoderRange, std::int32_t turns);
// Answers ']' with header 0x5E, status 0, two bytes, the count and the block.
void SetInfoBlock(TSimMotor& motor, std::vector<std::uint8_t> block);
// Answers '_' with status 0, the length and the bytes (byte 0: the module type).
void SetModuleStatus(TSimMotor& motor, std::vector<std::uint8_t> status);
// Answers 'Q' with the 128-byte page that starts at the register asked for. The width of a
// register in the page follows the identity: 4 bytes for the big servos and family 17, else 2.
void InstallRegisterPages(TSimMotor& motor);
int PageWidth(const TSimMotor& motor);
// A write of register 43 clears "in position" (bit 4 of the status register: 35, or 25 on the
// steppers, whose register 35 holds the error bits); a read of it at least moveMs later finds
// it set again.
void InstallMoves(TSimMotor& motor, int moveMs, int statusRegister = 35);

} // namespace vxsim
