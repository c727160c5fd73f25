/*
 * Maps each fault to its text and back by linear search through one shared table, so both
 * directions agree.
 */
#include "SimFaults.h"

#include <array>
#include <utility>

namespace vxsim {

namespace {

// A new enumerator needs a row here and a higher count; a count above the rows leaves null names
// that the string comparison must not meet.
constexpr std::array<std::pair<TSimFault, const char*>, 11> Names{{
    {TSimFault::None, "none"},
    {TSimFault::Silence, "silence"},
    {TSimFault::WrongComplement, "wrong-complement"},
    {TSimFault::WrongAckByte, "wrong-ack"},
    {TSimFault::NoAck, "no-ack"},
    {TSimFault::WrongEndSync, "wrong-end-sync"},
    {TSimFault::NoEndSync, "no-end-sync"},
    {TSimFault::WrongStatus, "wrong-status"},
    {TSimFault::WrongRegister, "wrong-register"},
    {TSimFault::SurplusLength, "surplus-length"},
    {TSimFault::LateReply, "late-reply"},
}};

} // namespace

std::string FaultName(TSimFault fault)
{
    for (const auto& [kind, name] : Names)
        if (kind == fault)
            return name;
    // Reached only by a value without a row.
    return "none";
}

TSimFault FaultFromName(const std::string& name, bool& ok)
{
    for (const auto& [kind, text] : Names)
        if (name == text) {
            ok = true;
            return kind;
        }
    // Matching is exact, so "No-Ack" ends here; "none" gives the same None but with ok true.
    ok = false;
    return TSimFault::None;
}

} // namespace vxsim
