#pragma once
// Filter data files for sessions with the simulated motor: the program's filter selector needs
// them in its folder, and the real ones come with an installation. Every choice of the selector
// holds a filter, whose values only a simulated motor should be given.
#include <cstdint>
#include <string>
#include <vector>

namespace vxsim {

// The small motors' file (int16 values, element 0 marks a filter) or the larger motors' one
// (int32 values, element 6 marks a filter), version 0.1.
std::vector<std::uint8_t> SimulatedFilterFile(bool large);

// Writes "manyfilt.dat" and "manyfiltbig.dat" into the folder; throws std::runtime_error when
// one cannot be written.
void WriteSimulatedFilterFiles(const std::string& folder);

} // namespace vxsim
