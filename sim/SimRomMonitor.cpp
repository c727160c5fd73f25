/*
 * Plays a ROM monitor on a simulated line: once armed, it takes raw bytes, gathers them into
 * command lines, and echoes and answers each command. Take sorts every byte: one at the wrong rate
 * is only counted, one that belongs to a LOAD goes to TakeLoadByte, and the rest go to TakeByte,
 * which calls EndLine at a terminator. EndLine records the line, queues the echo and lets Answer
 * act on it; a LOAD there sets FLoadLeft, which turns the following bytes into data. FMutex guards
 * all of this state, and the private helpers below Take expect it to be held already.
 */
#include "SimRomMonitor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace vxsim {

namespace {

constexpr std::uint16_t EntryWords[] = {4, 2, 1};
constexpr int EntrySteps = 3;
constexpr std::size_t CommandLetters = 4;

std::string Hex8(std::uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(value));
    return text;
}

// CRC-16/CCITT-FALSE, the simulator's own.
std::uint16_t CcittFalse(const std::vector<std::uint8_t>& data)
{
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : data) {
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

TSimReply TextReply(const std::string& text, int delayMs = 0)
{
    return {std::vector<std::uint8_t>(text.begin(), text.end()), delayMs};
}

} // namespace

std::shared_ptr<TSimRomMonitor> TSimRomMonitor::Install(TSimLine& line)
{
    auto monitor = std::make_shared<TSimRomMonitor>();
    line.SetRawHandler(monitor);
    return monitor;
}

void TSimRomMonitor::WatchPassThrough(TSimModule& module, std::uint16_t guard)
{
    // The watch holds only a weak pointer, so the module does not keep the monitor alive. This
    // needs a monitor owned by a shared_ptr, as Install makes it.
    std::weak_ptr<TSimRomMonitor> weak = weak_from_this();
    module.SetWriteWatch([weak, guard](std::uint32_t wireId, std::uint32_t word) {
        if (wireId != CommandRegisterWireId)
            return;
        if (const auto monitor = weak.lock())
            monitor->CountEntryWord(word, guard);
    });
}

void TSimRomMonitor::CountEntryWord(std::uint32_t word, std::uint16_t guard)
{
    // With guard 0x1234 the three expected words are 0x12340004, 0x12340002 and 0x12340001.
    auto entryWord = [guard](int step) { return std::uint32_t{guard} << 16 | EntryWords[step]; };
    {
        std::lock_guard lock(FMutex);
        // A completed sequence leaves FEntryStep at 3, one past the last entry word; returning
        // while armed keeps it from being used as an index.
        if (FArmed)
            return;
        // A word out of order starts the sequence again (or anew, when it is its first word).
        FEntryStep = word == entryWord(FEntryStep) ? FEntryStep + 1 : word == entryWord(0) ? 1 : 0;
        if (FEntryStep < EntrySteps)
            return;
    }
    // Arm locks FMutex itself and the mutex is not recursive, so the block above has to end first.
    Arm();
}

void TSimRomMonitor::Arm()
{
    {
        std::lock_guard lock(FMutex);
        FArmed = true;
    }
    FChanged.notify_all();
}

bool TSimRomMonitor::Active() const
{
    std::lock_guard lock(FMutex);
    return FArmed;
}

void TSimRomMonitor::SetFaults(const TSimMonitorFaults& faults)
{
    std::lock_guard lock(FMutex);
    FFaults = faults;
    // Counting restarts, so the new faults spoil echoes from the next FILL on.
    FFillEchoesSpoilt = 0;
}

void TSimRomMonitor::SetCallScript(std::vector<TSimMonitorOutput> script)
{
    std::lock_guard lock(FMutex);
    FCallScript = std::move(script);
}

std::vector<TSimMonitorOutput> TSimRomMonitor::ProgressScript(std::uint32_t total, int steps)
{
    std::vector<TSimMonitorOutput> script = {{"# Flash programmer\r\n", 0}, {"# Erasing\r\n", 0}};
    // The division comes first: total 0x4000 in 4 steps gives 00001000, 00002000, 00003000 and
    // 00004000. The last line equals total when steps divides it evenly.
    for (int i = 1; i <= steps; ++i)
        script.push_back({"% " + Hex8(total / static_cast<std::uint32_t>(steps) * static_cast<std::uint32_t>(i)) + "/"
                              + Hex8(total) + "\r\n",
                          5});
    script.push_back({"* OK *\r\n", 5});
    return script;
}

std::uint32_t TSimRomMonitor::Word(std::uint32_t address) const
{
    std::lock_guard lock(FMutex);
    return LockedWord(address);
}

void TSimRomMonitor::SetWord(std::uint32_t address, std::uint32_t value)
{
    std::lock_guard lock(FMutex);
    StoreWord(address, value);
}

std::vector<std::uint8_t> TSimRomMonitor::Memory(std::uint32_t address, std::size_t length) const
{
    std::lock_guard lock(FMutex);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < length; ++i) {
        const auto found = FMemory.find(address + static_cast<std::uint32_t>(i));
        // An address never written reads as 0, as in LockedWord.
        bytes.push_back(found == FMemory.end() ? 0 : found->second);
    }
    return bytes;
}

// Words are kept least significant byte first, as the module's processor does.
void TSimRomMonitor::StoreWord(std::uint32_t address, std::uint32_t value)
{
    // 0x12345678 stored at 0x100 puts 0x78 at 0x100 and 0x12 at 0x103.
    for (std::uint32_t i = 0; i < 4; ++i)
        FMemory[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t TSimRomMonitor::LockedWord(std::uint32_t address) const
{
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto found = FMemory.find(address + i);
        value |= std::uint32_t{found == FMemory.end() ? std::uint8_t{0} : found->second} << (8 * i);
    }
    return value;
}

std::vector<TSimMonitorLine> TSimRomMonitor::Lines() const
{
    std::lock_guard lock(FMutex);
    return FLines;
}

std::vector<TSimMonitorLoad> TSimRomMonitor::Loads() const
{
    std::lock_guard lock(FMutex);
    return FLoads;
}

std::size_t TSimRomMonitor::IgnoredBytes() const
{
    std::lock_guard lock(FMutex);
    return FIgnored;
}

bool TSimRomMonitor::WaitForLines(std::size_t count, int timeoutMs) const
{
    std::unique_lock lock(FMutex);
    // The wait releases the lock while it sleeps, so Take can add lines meanwhile.
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FLines.size() >= count; });
}

std::size_t TSimRomMonitor::Take(const TSimRawBytes& bytes, std::vector<TSimReply>& replies)
{
    {
        std::lock_guard lock(FMutex);
        // FLoadLeft is tested anew for each byte, because one chunk may hold the end of a LOAD
        // line and the start of its data.
        for (std::size_t i = 0; i < bytes.Size; ++i) {
            // Sent at another rate, a byte arrives garbled.
            if (bytes.Baud != MonitorBaud)
                ++FIgnored;
            else if (FLoadLeft > 0)
                TakeLoadByte(bytes.Data[i], replies);
            else
                TakeByte(bytes.Data[i], bytes.AtUs, replies);
        }
    }
    FChanged.notify_all();
    return bytes.Size;
}

void TSimRomMonitor::TakeByte(std::uint8_t b, std::int64_t atUs, std::vector<TSimReply>& replies)
{
    if (FLine.Text.empty())
        FLine.FirstUs = atUs;
    FLine.LastUs = atUs;
    // Text beyond MaxLine is dropped, but the test below looks at the byte itself, so an overlong
    // line still ends at its terminator.
    if (FLine.Text.size() < MaxLine)
        FLine.Text.push_back(static_cast<char>(b));
    if (b == '\n' || b == '\r')
        EndLine(replies);
}

void TSimRomMonitor::TakeLoadByte(std::uint8_t b, std::vector<TSimReply>& replies)
{
    // The last load is the one being received: Answer appends it as it sets FLoadLeft, and no line
    // is parsed until the count is back at 0.
    TSimMonitorLoad& load = FLoads.back();
    load.Data.push_back(b);
    if (FFaults.ByteDuringLoad && load.Data.size() == 1)
        replies.push_back(TextReply("!"));
    if (--FLoadLeft > 0)
        return;
    load.Complete = true;
    load.CrcHolds = CcittFalse(load.Data) == load.AnnouncedCrc;
    // The data goes into memory whether or not its CRC holds; a mismatch only adds the "?" reply.
    for (std::size_t i = 0; i < load.Data.size(); ++i)
        FMemory[load.Address + static_cast<std::uint32_t>(i)] = load.Data[i];
    if (!load.CrcHolds || FFaults.QuestionAfterLoad)
        replies.push_back(TextReply("?"));
}

void TSimRomMonitor::EndLine(std::vector<TSimReply>& replies)
{
    FLines.push_back(FLine);
    std::string line = FLine.Text;
    FLine = {};
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    std::istringstream fields(line);
    std::string command;
    fields >> command;
    std::vector<std::uint32_t> numbers;
    // A field that does not start with a hexadecimal number counts as 0.
    for (std::string field; fields >> field;)
        numbers.push_back(static_cast<std::uint32_t>(std::strtoul(field.c_str(), nullptr, 16)));
    // A line ended by CR and LF arrives as two: the second is empty, so it is recorded in FLines
    // but gets no echo.
    if (command.empty())
        return;
    // The echo is queued before Answer runs, so it precedes whatever the command sends.
    replies.push_back(TextReply(Echo(command, line) + "\r\n"));
    Answer(command, numbers, replies);
}

std::string TSimRomMonitor::Echo(const std::string& command, const std::string& line)
{
    std::string echo = line;
    if (command == "FILL" && (FFaults.WrongFillEchoes < 0 || FFillEchoesSpoilt < FFaults.WrongFillEchoes)) {
        ++FFillEchoesSpoilt;
        // The line contains the command, so index 3 exists.
        echo[3] = 'X';
    }
    // Index 1 turns LOAD into LQAD.
    if (command == "LOAD" && FFaults.WrongLoadLetter >= 0 && FFaults.WrongLoadLetter < static_cast<int>(CommandLetters))
        echo[static_cast<std::size_t>(FFaults.WrongLoadLetter)] = 'Q';
    return echo;
}

void TSimRomMonitor::Answer(const std::string& command, const std::vector<std::uint32_t>& numbers,
                            std::vector<TSimReply>& replies)
{
    // A command that is unknown or has the wrong count of numbers has been echoed by now and gets
    // nothing more.
    if (command == "FILL" && numbers.size() == 2) {
        StoreWord(numbers[0], numbers[1]);
    } else if (command == "DUMP" && numbers.size() == 1) {
        replies.push_back(TextReply(": " + Hex8(LockedWord(numbers[0])) + "\r\n"));
    } else if (command == "LOAD" && numbers.size() == 3) {
        FLoads.push_back({numbers[0], numbers[1], static_cast<std::uint16_t>(numbers[2]), {}, false, false});
        // A size of 0 keeps the monitor reading lines, and that load is never marked complete.
        FLoadLeft = numbers[1];
    } else if (command == "CALL" && numbers.size() == 2) {
        if (FFaults.SilentAfterCall)
            return;
        // Script delays are relative to the piece before, so they are summed: the default script
        // sends its progress lines at 5, 10, 15 and 20 ms and "* OK *" at 25. A piece left out by
        // NoOk still adds its delay.
        int delay = 0;
        for (const TSimMonitorOutput& piece : FCallScript) {
            delay += piece.DelayMs;
            if (FFaults.NoOk && piece.Text.rfind("* OK *", 0) == 0)
                continue;
            replies.push_back(TextReply(piece.Text, delay));
        }
    }
}

} // namespace vxsim
