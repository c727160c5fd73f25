#pragma once
// The ROM monitor of a module with a processor of its own, behind the motor's pass-through.
// After three writes of the module command register (wire id 0x02000000) whose upper half is
// the motor's guard and whose lower half is 4, 2 and 1, in that order, the motor hands the
// line to the monitor at 115200 baud: it takes the line's bytes in raw mode from then on, and
// only those sent at that rate.
//
// The monitor echoes every command line (ended by a line feed or a carriage return) and
// answers: FILL address value stores the word; DUMP address answers ": " and the word in eight
// digits; LOAD address size crc takes the next size bytes into memory and answers nothing, or
// "?" when their CRC-16/CCITT-FALSE differs; CALL answers with a script of "#" message lines,
// "%" progress lines and "* OK *". Numbers are hexadecimal.
//
// Threading: every public operation may be called from any thread (one lock); the line's
// thread calls Take and the module's write watch.
#include "SimLine.h"
#include "SimModules.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vxsim {

struct TSimMonitorFaults {
    // The echoes of this many FILL lines read "FILX" (-1: of every one).
    int WrongFillEchoes = 0;
    // The LOAD echo has its letter at this index (0 to 3) changed (-1: none).
    int WrongLoadLetter = -1;
    // A byte goes back once the first byte of LOAD data has come.
    bool ByteDuringLoad = false;
    // "?" after every LOAD, whatever its CRC.
    bool QuestionAfterLoad = false;
    // Nothing at all after the CALL's echo.
    bool SilentAfterCall = false;
    // The CALL script without its "* OK *" line.
    bool NoOk = false;
};

// A line as the monitor received it, terminator included, with the arrival of its first and
// last byte.
struct TSimMonitorLine {
    std::string Text;
    std::int64_t FirstUs = 0;
    std::int64_t LastUs = 0;
};

struct TSimMonitorLoad {
    std::uint32_t Address = 0;
    std::uint32_t Size = 0;
    std::uint16_t AnnouncedCrc = 0;
    std::vector<std::uint8_t> Data;
    // The data arrived whole and its CRC matched the announced one.
    bool Complete = false;
    bool CrcHolds = false;
};

// A piece of the CALL's output, this long after the piece before (the first: after the echo).
struct TSimMonitorOutput {
    std::string Text;
    int DelayMs = 0;
};

class TSimRomMonitor : public TSimRawHandler, public std::enable_shared_from_this<TSimRomMonitor> {
public:
    static constexpr int MonitorBaud = 115200;
    static constexpr std::uint32_t CommandRegisterWireId = 0x02000000;
    static constexpr std::size_t MaxLine = 256;

    // A monitor on the line, silent until the pass-through arms it (or a test does).
    static std::shared_ptr<TSimRomMonitor> Install(TSimLine& line);
    // Arms the monitor once the module has seen the three command words with this guard.
    void WatchPassThrough(TSimModule& module, std::uint16_t guard);
    void Arm();

    void SetFaults(const TSimMonitorFaults& faults);
    void SetCallScript(std::vector<TSimMonitorOutput> script);
    // A progress script: "# ..." then "% done/total" lines up to total, then "* OK *".
    static std::vector<TSimMonitorOutput> ProgressScript(std::uint32_t total, int steps);

    std::uint32_t Word(std::uint32_t address) const;
    void SetWord(std::uint32_t address, std::uint32_t value);
    std::vector<std::uint8_t> Memory(std::uint32_t address, std::size_t length) const;

    std::vector<TSimMonitorLine> Lines() const;
    std::vector<TSimMonitorLoad> Loads() const;
    // Bytes that came at another rate than the monitor's while it was armed.
    std::size_t IgnoredBytes() const;
    bool WaitForLines(std::size_t count, int timeoutMs) const;

    bool Active() const override;
    std::size_t Take(const TSimRawBytes& bytes, std::vector<TSimReply>& replies) override;

private:
    void TakeByte(std::uint8_t b, std::int64_t atUs, std::vector<TSimReply>& replies);
    void TakeLoadByte(std::uint8_t b, std::vector<TSimReply>& replies);
    void EndLine(std::vector<TSimReply>& replies);
    void Answer(const std::string& command, const std::vector<std::uint32_t>& numbers, std::vector<TSimReply>& replies);
    std::string Echo(const std::string& command, const std::string& line);
    void StoreWord(std::uint32_t address, std::uint32_t value);
    std::uint32_t LockedWord(std::uint32_t address) const;
    void CountEntryWord(std::uint32_t word, std::uint16_t guard);

    mutable std::mutex FMutex;
    mutable std::condition_variable FChanged;
    bool FArmed = false;
    int FEntryStep = 0;
    TSimMonitorFaults FFaults;
    int FFillEchoesSpoilt = 0;
    std::vector<TSimMonitorOutput> FCallScript = ProgressScript(0x4000, 4);
    std::map<std::uint32_t, std::uint8_t> FMemory;

    TSimMonitorLine FLine;
    std::vector<TSimMonitorLine> FLines;
    std::vector<TSimMonitorLoad> FLoads;
    // Bytes of the LOAD being received still to come.
    std::uint32_t FLoadLeft = 0;
    std::size_t FIgnored = 0;
};

} // namespace vxsim
