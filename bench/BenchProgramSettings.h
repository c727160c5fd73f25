// The settings a technician leaves for the whole-program benchmarks: COM1 at the simulated
// motor's paced baud rate and the family shown last.
#pragma once

#include "WholeProgram.h"

#include <filesystem>
#include <fstream>

namespace vxbench {

inline void WriteLinkSettings(const vxtest::TWholeProgram& run, int baud, int family = 0)
{
    // The index in the program's list of rates: 9600, 19200, 38400, 57600, 115200 ...
    const int baudIndex = baud == 115200 ? 4 : 1;
    const auto settings = run.Dir() / "config" / "Halvex";
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "Veltrix.conf") << "[General]\nComPort=int:0\nBaudrate=int:" << baudIndex
                                             << "\nLastGeneration=int:" << family << "\n";
}

} // namespace vxbench
