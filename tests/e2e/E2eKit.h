#pragma once
// What the whole-program cases share: the built programs, each family preset's connect traffic
// and the judgement of a frame log.
#include "WholeProgram.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

constexpr int IdentityRegister = 1;
// Generous: two cores, sanitizers, a window that builds its pages.
constexpr int ConnectBoundMs = 90000;

TWholeProgramPaths BuiltPrograms();

// What a family's connect must show in the log.
struct TConnectCase {
    const char* Name;
    int Family;
    // The first registers of the image pages, in order.
    std::vector<int> Pages;
    // Registers read again and again after the image (the status rows and identification polls).
    std::vector<int> CyclicReads;
    // Request commands repeated after the image besides the reads (the program module's state).
    std::vector<int> CyclicCommands;
    // Registers the program writes on its own while it connects (the steppers' session token).
    std::set<int> OwnWrites;
};

// ctest lists a case by its name rather than by its bytes.
inline void PrintTo(const TConnectCase& c, std::ostream* os)
{
    *os << c.Name;
}

std::vector<TConnectCase> ConnectCases();

// True once the image is read and every cyclic read and command came MinRepeats times after it.
bool ConnectDone(const std::vector<TFrameLogEntry>& log, const TConnectCase& c);
// The faults of a connect's log, one a line; empty when it is sound.
std::string ConnectFaults(const std::vector<TFrameLogEntry>& log, const TConnectCase& c);

} // namespace vxtest
