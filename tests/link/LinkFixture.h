#pragma once
// Shared helpers of the motor link tests: a simulated motor on a pseudo-terminal mapped to a
// COM port, the outcome of an operation that may throw, and a stopwatch.
#include "SimLine.h"
#include "ScopedEnv.h"
#include "link/SerCom.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace vxtest {

// The COM port number the tests map to the simulator's pseudo-terminal.
constexpr int SimComPort = 7;

// A simulated motor on a pseudo-terminal, reachable as COM SimComPort.
struct TPtyMotor {
    std::unique_ptr<vxsim::TSimLine> Line = vxsim::TSimLine::OnPty();
    TScopedEnv Mapping{"VELTRIX_COM" + std::to_string(SimComPort), Line->SlavePath()};
    vxsim::TSimMotor& Motor() { return *Line->Motor(); }
};

// What an operation did: returned, or threw one of the link's failure kinds.
struct TOutcome {
    enum TKind { Returned, Mismatch, PortFailure, ReplyFailure, Other } Kind = Returned;
    int Code = 0;          // TSerErr code, or the thrown int
    std::string Message;   // exception or TSerErr text
    int Value = 0;         // what the operation returned
};

TOutcome Attempt(const std::function<int()>& operation);
std::string Describe(const TOutcome& outcome);

class TStopwatch {
public:
    TStopwatch() : FStart(std::chrono::steady_clock::now()) {}
    double ElapsedMs() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - FStart).count();
    }

private:
    std::chrono::steady_clock::time_point FStart;
};

} // namespace vxtest
