// ComThread: the debug report. Writes "debug/Debug_report.txt" in the user data folder with
// the main window's texts (a copy taken on the GUI thread) and every motor register from 1 to
// 254; an earlier report is kept as "debug/Debug_Report_<n>.txt", n counted in "DCount.txt".
#include "link/ComThread.h"

#include "platform/Errors.h"
#include "platform/FileRead.h"
#include "platform/FileSave.h"
#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "platform/Windows1252.h"

#include <sstream>

namespace vx {

namespace {

// Collects the report in memory, line by line, and saves it in one go at the end.
// RequestDebugReport hands the texts over under FReportMutex, raises FDebugReport and wakes the
// thread; DoDebugReport puts the earlier report aside, copies the texts and reads the registers
// over the link. Failures while saving or collecting are caught, so a full disk or a silent motor
// does not end the thread.
constexpr const char* DebugFolder = "debug";
constexpr const char* CounterFile = "DCount.txt";
constexpr const char* ReportFile = "Debug_report.txt";
constexpr int CaptionReport = 190;
constexpr int FirstRegister = 1;
constexpr int LastRegister = 254;

using TLines = std::vector<std::string>;

std::string Folder()
{
    return UserDataDir() + "/" + DebugFolder;
}

std::string PathOf(const std::string& name)
{
    return Folder() + "/" + name;
}

// False for what is missing, unreadable or no regular file (a pipe there would hang the link).
bool ReadLines(const std::string& path, TLines& lines)
{
    TFileError error;
    const std::optional<std::string> bytes = ReadRegularFile(path, error);
    if (!bytes)
        return false;
    std::istringstream in(*bytes);
    std::string line;
    while (std::getline(in, line)) {
        // Removes the carriage return that WriteLines adds again; otherwise each copy of a report
        // would gain one more per line.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// The lines are already in the file's code page.
bool WriteLines(const std::string& path, const TLines& lines)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    // An empty result from the save means success.
    return SaveFileAtomically(path, bytes).empty();
}

// Reads the number at the start of the first line: "12" gives 12 and "7x" gives 7. An empty file,
// text, a negative number or one too large for an int gives 0.
int ParseCounter(const TLines& lines)
{
    if (lines.empty())
        return 0;
    std::istringstream in(lines.front());
    int n = 0;
    if (!(in >> n) || n < 0)
        return 0;
    return n;
}

std::string Flag(bool set)
{
    return set ? "1" : "0";
}

bool IsEthernetOrFastIo(int type)
{
    return type >= 52 && type <= 57;
}

// The window's texts are converted to Windows-1252 here, because WriteLines writes bytes as they
// are; the fixed labels are plain ASCII and need no conversion.
void AddEthernetBlock(TLines& lines, const TDebugReportTexts& t)
{
    const auto text = [](const std::string& s) { return EncodeWindows1252Lossy(s); };
    lines.push_back("Ethernet module info:");
    for (const std::string* label : {&t.ModuleFirmware, &t.ModuleHardware, &t.ModuleHardwareAddress, &t.ModuleSerial})
        lines.push_back(text(*label));
    lines.push_back("IP address ist value: " + text(t.IpAddress));
    lines.push_back("IP NetMask ist value: " + text(t.SubnetMask));
    lines.push_back("IP GateWay ist value: " + text(t.Gateway));
    lines.push_back("use DHCP =" + Flag(t.Dhcp));
    for (std::size_t i = 0; i < t.CyclicInputs.size(); ++i)
        lines.push_back("Cyclic Input " + std::to_string(i + 1) + ":  " + text(t.CyclicInputs[i]));
    lines.emplace_back();
    for (std::size_t i = 0; i < t.CyclicOutputs.size(); ++i)
        lines.push_back("Cyclic Output " + std::to_string(i + 1) + ":  " + text(t.CyclicOutputs[i]));
    lines.push_back("Error handling index =" + std::to_string(t.ErrorHandlingIndex));
    lines.push_back("Station alias =" + text(t.StationAlias));
    lines.push_back("Poll div =" + text(t.PollDivider));
    lines.push_back("Modbus timeout div =" + text(t.ModbusTimeoutDivider));
    lines.push_back("Powerup with blank =" + Flag(t.PowerupBlank));
    lines.push_back("Mirror reg. =" + Flag(t.MirrorRegisters));
    lines.push_back("CiA402 =" + Flag(t.Dsp402));
    lines.push_back("8x I/O =" + Flag(t.EightCyclicWords));
    lines.push_back("Enable Zek I/O =" + Flag(t.EZekIo));
    lines.emplace_back();
}

} // namespace

void ComThread::RequestDebugReport(const TDebugReportTexts& texts)
{
    {
        std::lock_guard lock(FReportMutex);
        FReportTexts = texts;
    }
    // Raised only after the texts are stored, and before the event, so that the woken thread finds
    // both ready.
    FDebugReport = true;
    FWorkEvent.Set();
}

void ComThread::DoDebugReport()
{
    // Set first, so the link starts again with a connect however the report ends.
    FState = csConnect;
    TLines counterLines;
    int n = 0;
    // Without a readable counter the folder may be missing too, so it is made and counting starts
    // at 0.
    if (ReadLines(PathOf(CounterFile), counterLines))
        n = ParseCounter(counterLines);
    else
        MakeDirs(Folder());
    try {
        TLines earlier;
        // The counter moves on only once the copy is saved: with n = 3 the old report becomes
        // Debug_Report_3.txt and the counter 4. If the copy fails, the number is used next time.
        if (ReadLines(PathOf(ReportFile), earlier)
            && WriteLines(PathOf("Debug_Report_" + std::to_string(n) + ".txt"), earlier)) {
            ++n;
            WriteLines(PathOf(CounterFile), {std::to_string(n)});
        }
    } catch (...) {
    }

    // A private copy keeps the lock short; the slow register reads run without it and do not hold
    // up a new request.
    TDebugReportTexts texts;
    {
        std::lock_guard lock(FReportMutex);
        texts = FReportTexts;
    }
    const auto text = [](const std::string& s) { return EncodeWindows1252Lossy(s); };
    TLines lines;
    try {
        lines.push_back("Current Veltrix:");
        lines.push_back(text(texts.ProgramVersion));
        lines.emplace_back();
        if (IsEthernetOrFastIo(FModuleInfo[0]))
            AddEthernetBlock(lines, texts);
        lines.push_back("Current Motor");
        lines.push_back(text(texts.StatusBarText));
        lines.emplace_back();
        lines.push_back(text(texts.MotorInfoText));
        lines.emplace_back();
        Post(WM_VX_PROGRESS, 0, CaptionReport);
        lines.push_back("Motor register values:");
        // Families 0 and 1 are read with the narrow width, 2 and above with 32 bits.
        const bool width32 = FIdentFamily >= 2;
        // A thread told to end leaves the loop early, and the registers read so far are still
        // written.
        for (int r = FirstRegister; r <= LastRegister && !Terminated(); ++r) {
            try {
                const int value = ReadRegisterNow(r, width32);
                lines.push_back("Register " + std::to_string(r) + " = " + std::to_string(value));
                // Integer division: register 128 shows 50 and the last one, 254, shows 99.
                Post(WM_VX_PROGRESS, r * 100 / 255, CaptionReport);
            } catch (...) {
                lines.push_back("Register " + std::to_string(r) + " = not accessable");
                // A late answer must not be taken for the next register's.
                FSerCom.ClearInput();
            }
        }
    } catch (...) {
    }
    try {
        WriteLines(PathOf(ReportFile), lines);
    } catch (...) {
    }
}

} // namespace vx
