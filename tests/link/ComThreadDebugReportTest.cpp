// The debug report against the simulated motor, written into a fresh user data folder.
#include "LinkJobsFixture.h"
#include "TempDir.h"
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

using namespace vx;
using namespace vxtest;
using namespace vxsim;

namespace {

// Asks the protocol thread for debug reports and compares the files it leaves in a temporary data
// folder, line by line, with the texts handed in and the simulated motor's registers.
// TReportSession ties the folder, the environment variable pointing to it and the running session
// together, and its Report waits for the identification that follows a report before files are
// read. The tests cover the numbering of earlier reports, the optional Ethernet block, and a
// counter or report file that is unreadable or a pipe.
constexpr int ReportBoundMs = 60000;
constexpr int SilentRegister = 100;

// Binary mode keeps the CR visible so that it can be checked and then removed: "a\r\n" yields one
// entry, "a". A file that cannot be opened yields an empty list without a failure, so callers
// check existence, size or content themselves.
std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "line without CR LF: " << line;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Member order matters. The folder and the environment variable must exist before the session
// creates its thread, and destruction in reverse order stops the thread before either goes away.
struct TReportSession {
    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    TComSession Session;
    std::filesystem::path Folder = Data / "Veltrix" / "debug";

    // Without pacing, reading 254 registers does not cost their wire time at 19200 baud.
    explicit TReportSession(int family) : Session(family) { Session.Line->SetPacingBaud(0); }

    // The first cyclic input and the last cyclic output are filled in, so both ends of the two
    // lists can be found in the report: index 0 appears as "Cyclic Input 1" and index 7 as "Cyclic
    // Output 8".
    TDebugReportTexts Texts() const
    {
        TDebugReportTexts t;
        t.ProgramVersion = "Veltrix 1.50";
        t.ModuleFirmware = "FW 2.01";
        t.IpAddress = "192.168.0.77";
        t.Dhcp = true;
        t.CyclicInputs[0] = "5 - Actual velocity";
        t.CyclicOutputs[7] = "3 - Requested position";
        t.ErrorHandlingIndex = 2;
        t.EZekIo = true;
        t.StatusBarText = "Connected COM1";
        t.MotorInfoText = "Vox140 firmware 2.10";
        return t;
    }
    // Runs one report and waits for the identification that follows it.
    bool Report()
    {
        // Counted before the request, so that an earlier identification cannot be taken for the
        // one that ends this report.
        const std::size_t identified = CountOf(Session.Messages(), WM_VX_LINK, lkIdentified);
        Session.Thread->RequestDebugReport(Texts());
        return Session.WaitForIdentified(identified + 1, ReportBoundMs);
    }
};

TEST(DebugReport, TwoReportsInAFreshFolderKeepTheFirstAsNumberZero)
{
    TReportSession s(0);
    s.Session.Motor().SetRegister(5, -1234);
    s.Session.Motor().AddReadHook([](TSimMotor&, int reg, std::int64_t) { return reg != SilentRegister; });
    ASSERT_TRUE(s.Session.StartAndIdentify());

    ASSERT_TRUE(s.Report());
    EXPECT_TRUE(std::filesystem::exists(s.Folder / "Debug_report.txt"));
    EXPECT_FALSE(std::filesystem::exists(s.Folder / "DCount.txt"));
    EXPECT_FALSE(std::filesystem::exists(s.Folder / "Debug_Report_0.txt"));
    // Kept in memory because the second report puts a new file under this name; the copy is what
    // Debug_Report_0.txt is compared with.
    const auto first = Lines(s.Folder / "Debug_report.txt");

    ASSERT_TRUE(s.Report());
    EXPECT_EQ(Lines(s.Folder / "Debug_Report_0.txt"), first);
    EXPECT_EQ(Lines(s.Folder / "DCount.txt"), (std::vector<std::string>{"1"}));

    const auto lines = Lines(s.Folder / "Debug_report.txt");
    // Guards the fixed indexes below. The head takes nine lines, so register n stands at index 9 +
    // n - 1: register 5 at 13 and register 254 at 262.
    ASSERT_GE(lines.size(), 9u + 254u);
    const std::vector<std::string> head = {"Current Veltrix:", "Veltrix 1.50", "", "Current Motor", "Connected COM1", "",
                                           "Vox140 firmware 2.10", "", "Motor register values:"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 9), head);
    // Family 0 reports registers as signed 16-bit values, so a low word of 0xFB2E, for instance,
    // appears as -1234.
    EXPECT_EQ(lines[9], "Register 1 = " + std::to_string(static_cast<std::int16_t>(s.Session.Motor().Register(1))));
    EXPECT_EQ(lines[9 + 4], "Register 5 = -1234");
    EXPECT_EQ(lines[9 + SilentRegister - 1], "Register 100 = not accessable");
    EXPECT_EQ(lines[9 + 253], "Register 254 = " + std::to_string(static_cast<std::int16_t>(s.Session.Motor().Register(254))));
    EXPECT_EQ(lines.size(), 9u + 254u);

    const auto progress = s.Session.Target.MessagesWithCode(WM_VX_PROGRESS);
    std::vector<std::intptr_t> report;
    // Progress messages with another lParam are left out, so only the report's own run from 0 to
    // 99 is judged.
    for (const auto& m : progress)
        if (m.LParam == 190)
            report.push_back(m.WParam);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front(), 0);
    EXPECT_EQ(report.back(), 99);
}

TEST(DebugReport, TheEthernetBlockComesOnlyWithModuleTypes52To57)
{
    struct TCase {
        int Family;
        int Module;
        bool Block;
    };
    for (const TCase& c : {TCase{6, SimModuleType::FastIo, true}, TCase{0, 52, true}, TCase{0, SimModuleType::Profibus, false}}) {
        TReportSession s(c.Family);
        TSimModule::Fit(s.Session.Motor(), c.Module, c.Family);
        ASSERT_TRUE(s.Session.StartAndIdentify());
        // The module type can arrive after the identity, and the Ethernet block depends on it, so
        // the report is requested only once the type is known.
        ASSERT_TRUE(WaitUntil([&] { return s.Session.Thread->ModuleType() == c.Module; }, ReportBoundMs));
        ASSERT_TRUE(s.Report()) << c.Module;
        const auto lines = Lines(s.Folder / "Debug_report.txt");
        ASSERT_GE(lines.size(), 4u);
        if (!c.Block) {
            // With no block, the motor section follows directly after the program version and its
            // blank line.
            EXPECT_EQ(lines[3], "Current Motor") << c.Module;
            continue;
        }
        // The block fills indexes 3 to 38, which moves "Current Motor" from 3 to 39.
        ASSERT_GE(lines.size(), 40u);
        EXPECT_EQ(lines[3], "Ethernet module info:") << c.Module;
        EXPECT_EQ(lines[4], "FW 2.01");
        EXPECT_EQ(lines[8], "IP address ist value: 192.168.0.77");
        EXPECT_EQ(lines[11], "use DHCP =1");
        EXPECT_EQ(lines[12], "Cyclic Input 1:  5 - Actual velocity");
        EXPECT_EQ(lines[20], "");
        EXPECT_EQ(lines[28], "Cyclic Output 8:  3 - Requested position");
        EXPECT_EQ(lines[29], "Error handling index =2");
        EXPECT_EQ(lines[37], "Enable Zek I/O =1");
        EXPECT_EQ(lines[38], "");
        EXPECT_EQ(lines[39], "Current Motor");
        // 32-bit reads from family 2 on.
        if (c.Family == 6) {
            // The value is not cut to 16 bits here: an identity of 0x1808B must appear as 98443,
            // not as -32629.
            EXPECT_NE(std::find(lines.begin(), lines.end(), "Register 1 = " + std::to_string(s.Session.Motor().Register(1))),
                      lines.end());
        }
    }
}

TEST(DebugReport, ACounterThatIsNoNumberCountsAsZero)
{
    TReportSession s(0);
    std::filesystem::create_directories(s.Folder);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // thread starts.
    std::ofstream(s.Folder / "DCount.txt") << "abc\r\n";
    std::ofstream(s.Folder / "Debug_report.txt") << "earlier\r\n";
    ASSERT_TRUE(s.Session.StartAndIdentify());
    ASSERT_TRUE(s.Report());
    // Counting "abc" as zero gives the earlier report number 0, and the counter is then rewritten
    // as 1.
    EXPECT_EQ(Lines(s.Folder / "Debug_Report_0.txt"), (std::vector<std::string>{"earlier"}));
    EXPECT_EQ(Lines(s.Folder / "DCount.txt"), (std::vector<std::string>{"1"}));
}

// A pipe in the place of the counter or of the earlier report is passed over, not waited on:
// the report goes on. The pipe in the report's place is left as it is, not replaced.
TEST(DebugReport, APipeInPlaceOfItsFilesIsPassedOver)
{
    // The bound spans the whole report, which a loaded machine makes slow.
    constexpr int PipeBoundMs = 30000;
    const struct {
        const char* Pipe;
        bool Written;
    } cases[] = {{"DCount.txt", true}, {"Debug_report.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pipe);
        TReportSession s(0);
        std::filesystem::create_directories(s.Folder);
        const std::filesystem::path fifo = s.Folder / c.Pipe;
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        ASSERT_TRUE(s.Session.StartAndIdentify());
        bool fired = false;
        {
            // A reader stuck in its open goes on once the other end is opened.
            TWatchdog watchdog(PipeBoundMs, [&] {
                // Opening a pipe for writing without blocking fails at once when no reader is
                // there, so the watchdog cannot get stuck itself. If a reader is waiting in its
                // open, this releases it, and the close then gives it end of file.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            });
            EXPECT_TRUE(s.Report());
            // Read inside the block, while the watchdog still exists.
            fired = watchdog.Fired();
        }
        EXPECT_FALSE(fired) << "the report waited on the pipe";
        EXPECT_EQ(std::filesystem::is_regular_file(s.Folder / "Debug_report.txt"), c.Written);
        // The file is read only when it is a regular one; opening the pipe here would block the
        // test itself.
        if (c.Written)
            EXPECT_EQ(Lines(s.Folder / "Debug_report.txt").size(), 9u + 254u);
        // Neither case leaves a numbered copy: in the first there is no earlier report, and in the
        // second the pipe must stay where it is.
        EXPECT_FALSE(std::filesystem::exists(s.Folder / "Debug_Report_0.txt"));
    }
}

} // namespace
