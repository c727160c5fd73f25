#pragma once
// The faults the simulated motor injects on request, each into the replies it affects.
#include <string>

namespace vxsim {

enum class TSimFault {
    None,
    Silence,          // no reply at all
    WrongComplement,  // a read reply's status pair carries a wrong complement
    WrongAckByte,     // the acknowledgement's third byte is 0x12 instead of 0x11
    NoAck,            // nothing where the acknowledgement belongs
    WrongEndSync,     // a read reply ends with 0xAA 0xAB instead of the end sync
    NoEndSync,        // a read reply without its end sync
    WrongStatus,      // a read reply with status 1
    WrongRegister,    // a read reply names the register after the one asked for
    SurplusLength,    // a read reply announces 6 value bytes and sends them
    LateReply,        // every reply comes late by the fault's delay
};

// The fault's name for vxsim's command line and test names ("no-ack" ...).
std::string FaultName(TSimFault fault);
// The fault of a name, or None with ok false.
TSimFault FaultFromName(const std::string& name, bool& ok);

struct TSimFaultPlan {
    TSimFault Kind = TSimFault::None;
    // Only the first reply the fault affects; then the motor answers soundly again.
    bool FirstOnly = false;
    // The delay of LateReply.
    int LateMs = 0;
};

} // namespace vxsim
