/*
 * Supplies the expected connect traffic of the family presets and judges a recorded frame log
 * against it. A connect is taken in two phases: the image pages in their listed order, then
 * traffic that keeps repeating behind the last page. AfterImage finds the boundary, and CountAfter
 * counts only what lies past it, so reads made while the image loads do not count as cyclic ones.
 * ConnectDone gives the plain yes or no, and ConnectFaults builds on it to name what went wrong.
 * All state is in the log and the case passed in.
 */
#include "E2eKit.h"

#include <algorithm>

namespace vxtest {

namespace {

// Applies to each register and command on its own, not to their sum: two reads of one register
// keep ConnectDone false however often the others came.
constexpr int MinRepeats = 3;
constexpr int PageCommand = 'Q';
constexpr int WriteCommand = 'R';
// Commands that would change or restart the motor.
const std::set<int> ChangingCommands{'T', 'V', 'W'};

// The index of the entry after the last image page, or nullopt before the image is complete.
std::optional<std::size_t> AfterImage(const std::vector<TFrameLogEntry>& log, const TConnectCase& c)
{
    std::size_t next = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        const auto& e = log[i];
        // Params[1] is the page's first register, so shorter requests are passed over first. A
        // page that is not the next expected one is skipped without resetting the progress: for
        // pages 0, 64, 128 the requests 0, 64, 64, 128 still complete the image. The case must
        // list at least one page, as Pages[next] is read before any size check.
        if (e.Received && e.Command == PageCommand && e.Params.size() >= 2 && e.Params[1] == c.Pages[next]) {
            if (++next == c.Pages.size())
                return i + 1;
        }
    }
    return std::nullopt;
}

int CountAfter(const std::vector<TFrameLogEntry>& log, std::size_t from, const std::function<bool(const TFrameLogEntry&)>& match)
{
    // An image completed by the last entry gives from == log.size(), an empty range and a count of
    // 0.
    return static_cast<int>(std::count_if(log.begin() + static_cast<std::ptrdiff_t>(from), log.end(), match));
}

} // namespace

TWholeProgramPaths BuiltPrograms()
{
    return {VX_VELTRIX_PATH, VX_VXSIM_PATH};
}

std::vector<TConnectCase> ConnectCases()
{
    const std::vector<int> wide{0, 32, 64, 96, 128, 160, 192};
    std::vector<int> wide17 = wide;
    wide17.push_back(224);
    // The status panel of the big-servo tables without a module.
    const std::vector<int> bigServoStatus{2,   10,  11,  16,  18,  20,  21,  24,  25,  27,  29, 35,
                                          106, 113, 163, 169, 170, 198, 218, 220, 223, 225, 226};
    // The fields are positional: name, family, pages, cyclic reads, cyclic commands, own writes.
    // Where the cyclic reads are empty, as for family 22, ConnectDone rests on the image and
    // command 0x91 alone.
    return {
        {"small_servo_0", 0, {0, 64, 128}, {2, 10, 12, 35, 151}, {}, {}},
        {"stepper_1", 1, {0, 64, 128}, {3, 5, 6, 7, 33}, {}, {160}},
        {"big_servo_6", 6, wide, bigServoStatus, {0x91}, {}},
        {"big_servo_14", 14, wide, bigServoStatus, {0x91}, {}},
        {"big_servo_46", 46, wide, bigServoStatus, {0x91}, {}},
        {"big_servo_70", 70, wide, bigServoStatus, {0x91}, {}},
        {"big_servo_94", 94, wide, bigServoStatus, {0x91}, {}},
        {"big_servo_22", 22, wide, {}, {0x91}, {}},
        {"big_servo_102", 102, wide, {}, {0x91}, {}},
        {"big_servo_110", 110, wide, {}, {0x91}, {}},
        {"big_servo_38", 38, wide, {}, {0x91}, {}},
        {"big_servo_118", 118, wide, {}, {0x91}, {}},
        {"big_servo_126", 126, wide, {}, {0x91}, {}},
        {"stepper_17", 17, wide17, {3, 5, 6, 7, 33}, {}, {160}},
    };
}

bool ConnectDone(const std::vector<TFrameLogEntry>& log, const TConnectCase& c)
{
    const auto after = AfterImage(log, c);
    if (!after)
        return false;
    for (int reg : c.CyclicReads)
        if (CountAfter(log, *after, [&](const TFrameLogEntry& e) { return e.IsRead(reg); }) < MinRepeats)
            return false;
    for (int command : c.CyclicCommands)
        if (CountAfter(log, *after, [&](const TFrameLogEntry& e) { return e.Received && e.Command == command; }) <
            MinRepeats)
            return false;
    return true;
}

std::string ConnectFaults(const std::vector<TFrameLogEntry>& log, const TConnectCase& c)
{
    std::string faults;
    const auto fault = [&](const std::string& text) { faults += text + "\n"; };
    const auto first = std::find_if(log.begin(), log.end(), [](const TFrameLogEntry& e) { return e.Received; });
    // The test for end() must come first, both here and in the message, since an empty log has no
    // entry to dereference.
    if (first == log.end() || !first->IsRead(IdentityRegister))
        fault("the first request is not the identity read: " + (first == log.end() ? "none" : first->Line));
    const auto firstPage = std::find_if(log.begin(), log.end(),
                                        [](const TFrameLogEntry& e) { return e.Received && e.Command == PageCommand; });
    if (firstPage != log.end() && firstPage < first)
        fault("an image page before the identity");
    if (!AfterImage(log, c))
        fault("the image pages are missing or out of order");
    // A missing image makes ConnectDone false too, so such a log reports both this fault and the
    // one before it.
    if (!ConnectDone(log, c))
        fault("the cyclic reads do not go on after the image");
    for (const auto& e : log) {
        // Checked before the skip below, so it covers the motor's replies as well as the requests.
        if (!e.WellFormed)
            fault("not well formed: " + e.Line);
        if (!e.Received)
            continue;
        // A write too short to name a register counts as a fault, and the size test keeps
        // Params[1] from being read in that case.
        if (e.Command == WriteCommand && (e.Params.size() < 2 || !c.OwnWrites.count(e.Params[1])))
            fault("a write nobody asked for: " + e.Line);
        if (ChangingCommands.count(e.Command))
            fault("a command nobody asked for: " + e.Line);
    }
    return faults;
}

} // namespace vxtest
