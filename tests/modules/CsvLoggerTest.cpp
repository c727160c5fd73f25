// The CSV data logger on the test tables: the rows it takes from the status controls, its
// writes every eleventh tick, a missing control, a motor change, a file it cannot write and
// the rows still pending when the program closes.
#include "ErrorBoxRecorder.h"
#include "PagesFixture.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "modules/CsvLogger.h"

#include <QAction>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vxtest;

namespace {

// Splits at "\r\n" only and marks a last line that lacks it, so a cut-off write cannot pass as a
// full line: "a\r\nb" gives "a" and "b<no line end>". A text that ends in "\r\n" adds no empty
// entry, and a missing file gives an empty list.
std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Runs the logger with a clock the test moves by hand and with its data folder redirected to a
// temporary one. Data must be declared before DataHome, whose initializer reads its path. Logger
// is a reference obtained through Pages, so it must not be used once Pages has been reset.
class CsvLogger : public TPagesFixture {
protected:
    CsvLogger() : Logger(Pages->CsvLogger())
    {
        // The rows give a caption, a register and, as the last number, a scale. Report() later
        // sets values by register, and the logger finds them by caption. There is no temperature
        // row, which matches the 0 in that column of the expected lines.
        Tables[0].Status = {PageRow("DummyPage"),
                            EditRow("Actual position", 10, 2, 1.0),
                            EditRow("Actual velocity", 12, 1, 0.5),
                            EditRow("Follow error", 20, 2, 1.0),
                            EditRow("Function error", 23, 2, 1.0),
                            EditRow("Actual motor torque", 121, 1, 1.0),
                            EditRow("Supply voltage", 122, 1, 0.05),
                            EditRow("Analogue input", 151, 1, 0.01),
                            ErrorListRow(0xFFFF)};
        // As on the stepper tables: a page row and a heading come first with the captions of
        // two columns.
        for (int family : {1, 17}) {
            // The follow error of register 22 has the same caption as that of register 20, and the
            // "Inputs" heading below has the same caption as the edit row of register 18. A search
            // that took the first match would log the wrong value.
            Tables[family].Pages = {PageRow("Main"), EditRow("Follow error", 22, 2, 1.0)};
            Tables[family].Status = {PageRow("DummyPage"),
                                     EditRow("Actual position", 10, 2, 1.0),
                                     EditRow("Actual velocity", 12, 2, 1.0),
                                     EditRow("Follow error", 20, 2, 1.0),
                                     EditRow("Temperature", 25, 1, 0.1),
                                     EditRow("Bus voltage (P+)", 26, 1, 0.1),
                                     HeadingRow("Inputs", 0),
                                     EditRow("Inputs", 18, 1, 1.0),
                                     ErrorListRow(0xFFFF)};
        }
        // The logger now takes its time from Now, so elapsed times are exact multiples of 1000 and
        // do not depend on how fast the test runs.
        Logger.SetClock([this] { return Now; });
    }
    // One tick, then the clock a second on.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            // The timer's handler is called directly, so no event loop or waiting is needed. The
            // clock moves after the call, which is why the first row of a run has elapsed time 0
            // and the eleventh has 10000.
            Logger.csv_log_timerTimer();
            Now += 1000;
        }
    }
    // The serial number decides the name of the log file and is what the logger compares to notice
    // a change of motor, so a test sets it together with the family.
    void Connect(int family, int serial)
    {
        Switch(family);
        Window->FSerialNumber = serial;
    }
    std::filesystem::path LogFile(int serial) const
    {
        return Data.Path() / "Veltrix" / "debug" / ("QZ_DataLog_" + std::to_string(serial) + ".csv");
    }
    std::string StoppedText(int serial) const
    {
        return std::string(vx::TCsvLogger::StoppedText) + LogFile(serial).string();
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    // The start is not 0, so a logger that wrote the clock itself instead of the difference to the
    // first tick would fail.
    std::int64_t Now = 123456;
    vx::TCsvLogger& Logger;
};

TEST_F(CsvLogger, SmallServoRowsWrittenEveryEleventhTick)
{
    Connect(0, 12345);
    Report(10, 12345);
    Report(12, 0xFFFF);  // -1 as a 16-bit number, -0.5 scaled: written as 0
    Report(20, 7);
    Report(23, -3);
    Report(121, 100);
    // With the scales of the table, 480 x 0.05 gives 24, and 450 x 0.01 = 4.5 is written in
    // thousandths as 4500.
    Report(122, 480);
    Report(151, 450);
    Report(35, 3);
    // The menu action is not visible at this point, but triggering it from code still starts the
    // logger.
    EXPECT_FALSE(Window->StartcsvLog1->isVisible());
    Window->StartcsvLog1->trigger();
    EXPECT_TRUE(Logger.Running());
    EXPECT_EQ(Window->StartcsvLog1->text(), "Stop .csv logging");
    // Ten ticks only collect rows in memory. The eleventh adds its own row and then writes all
    // eleven, which with the header makes twelve lines and leaves nothing pending.
    Tick(10);
    EXPECT_FALSE(std::filesystem::exists(LogFile(12345)));
    EXPECT_EQ(Logger.PendingRows(), 10u);
    Tick();
    const std::vector<std::string> lines = Lines(LogFile(12345));
    ASSERT_EQ(lines.size(), 12u);
    // The start time is not fixed by the test clock here, so the header is compared only up to
    // "Log started:". The next check asks for more than four further characters, enough to show
    // that a time follows.
    EXPECT_EQ(lines[0].rfind(vx::CsvLogHeader(vx::TCsvLogGroup::SmallServo, ""), 0), 0u) << lines[0];
    EXPECT_GT(lines[0].size(), vx::CsvLogHeader(vx::TCsvLogGroup::SmallServo, "").size() + 4);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(lines[1 + i], std::to_string(1000 * i) + ";12345;0;7;-3;100;0;24;4500;3;0");
    EXPECT_EQ(Logger.PendingRows(), 0u);
}

TEST_F(CsvLogger, Family1VelocityAsA16BitNumber)
{
    Connect(1, 55);
    Report(12, 40000);
    // 305 x 0.1 = 30.5 is written as 30. The registers without a report, such as the position,
    // give 0.
    Report(25, 305);
    Window->StartcsvLog1->trigger();
    Tick(11);
    const std::vector<std::string> lines = Lines(LogFile(55));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "0;0;-25536;0;0;0;30;0;0;0;0");
}

// The follow error of register 20, not the limit of register 22, and the inputs of register 18,
// not their heading.
TEST_F(CsvLogger, StepperColumnsReadTheirStatusRegisters)
{
    for (int family : {1, 17}) {
        SCOPED_TRACE(family);
        // The serial numbers 901 and 917 differ, so each family starts a file of its own and the
        // count of twelve lines holds for both.
        const int serial = 900 + family;
        Connect(family, serial);
        Report(20, 7);
        Report(22, 1000);
        Report(18, 5);
        Window->StartcsvLog1->trigger();
        Tick(11);
        Window->StartcsvLog1->trigger();
        Logger.CsvLogSerial = 0;  // the next motor starts a run of its own
        // The elapsed time grows from row to row, so the rows are compared from their first
        // semicolon on. The 7 and the 5 must show up there, and the 1000 of register 22 must not.
        const std::vector<std::string> lines = Lines(LogFile(serial));
        ASSERT_EQ(lines.size(), 12u);
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].substr(lines[i].find(';')), ";0;0;7;0;0;0;0;5;0;0") << i;
    }
    // Only the heading left of the inputs: the logger stops as for any missing control.
    Tables[1].Status.erase(Tables[1].Status.end() - 2);
    // The stops inside the loop may have left messages, so the list is emptied before the single
    // box of the missing control is counted.
    Boxes.Shown.clear();
    Connect(1, 55);
    Window->StartcsvLog1->trigger();
    Tick();
    EXPECT_FALSE(Logger.Running());
    EXPECT_EQ(Logger.PendingRows(), 0u);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Error occured finding one of the components, log stopped");
}

TEST_F(CsvLogger, AMissingControlStopsTheLoggerWithoutARow)
{
    // Every caption of the big servo's row but "Temperature".
    Tables[6].Status = {PageRow("DummyPage"), ErrorListRow(0xFFFF)};
    // The register numbers simply count up from 60, because a control is found by its caption.
    int reg = 60;
    for (const char* caption : {"Actual position", "Actual velocity", "Follow error", "Function error",
                                "Motor load (mean)", "Actual motor torque", "Bus voltage", "Analogue input AIN1"})
        Tables[6].Status.push_back(EditRow(caption, reg++, 2, 1.0));
    Connect(6, 88);
    Window->StartcsvLog1->trigger();
    // The first tick already fails to build a record. The logger then stops itself, resets the
    // menu text and shows one box. CsvLogSerial stays 0 because no row was taken for this motor.
    Tick();
    EXPECT_FALSE(Logger.Running());
    EXPECT_EQ(Window->StartcsvLog1->text(), "Start .csv logging");
    EXPECT_EQ(Logger.PendingRows(), 0u);
    EXPECT_EQ(Logger.CsvLogSerial, 0);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Error occured finding one of the components, log stopped");
}

TEST_F(CsvLogger, AnotherMotorStopsTheLoggerAndEachKeepsItsRows)
{
    Connect(0, 12345);
    Window->StartcsvLog1->trigger();
    // Five rows are fewer than a write needs, and stopping by hand neither writes nor drops them.
    // They stay pending under their own serial number.
    Tick(5);
    Window->StartcsvLog1->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, StoppedText(12345));
    EXPECT_EQ(Logger.PendingRows(), 5u);

    // The pending rows still belong to 12345, so the first tick with motor 777 stops the run
    // without taking a row. The box names the file of the earlier motor, not that of the new one.
    Connect(1, 777);
    Window->StartcsvLog1->trigger();
    Tick();
    EXPECT_FALSE(Logger.Running());
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[1].Text, StoppedText(12345));

    // The second start is accepted for motor 777. The write that follows holds the rows of both
    // motors: five go to the file of 12345 and eleven to that of 777, each below a header of its
    // own group.
    Window->StartcsvLog1->trigger();
    Tick(11);
    const std::vector<std::string> first = Lines(LogFile(12345));
    const std::vector<std::string> second = Lines(LogFile(777));
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0].rfind("Elapsed time [ms];Actual position;Actual velocity;Follow error;Function error;Actual torque;Temperature;Busvoltage;Analog input AIN1;", 0), 0u);
    EXPECT_EQ(first[5].substr(0, 5), "4000;");
    ASSERT_EQ(second.size(), 12u);
    EXPECT_NE(second[0].find(";Inputs;"), std::string::npos);
    // The elapsed time counts from the first tick of the run.
    EXPECT_EQ(second[1].substr(0, 5), "6000;");

    // Stopped before a row of the next motor was taken: the message names that motor's file.
    Window->StartcsvLog1->trigger();
    // With 0 no motor counts as logged, so the message has to take the serial number from the
    // window.
    Logger.CsvLogSerial = 0;
    Window->FSerialNumber = 4242;
    Window->StartcsvLog1->trigger();
    Window->StartcsvLog1->trigger();
    EXPECT_EQ(Boxes.Shown.back().Text, StoppedText(4242));
}

TEST_F(CsvLogger, AnUnwritableFileCostsOneBoxAndNoRows)
{
    Connect(0, 12345);
    // A folder in the place of the file makes the write fail, as in the tests of the file
    // functions.
    std::filesystem::create_directories(LogFile(12345));
    Window->StartcsvLog1->trigger();
    {
        // This recorder lives only inside the block, so the one box of the failed write is not
        // counted again by the second recorder below.
        TErrorBoxRecorder errors;
        Tick(11);
        EXPECT_EQ(errors.Texts().size(), 1);
        EXPECT_EQ(Logger.PendingRows(), 11u);
    }
    std::filesystem::remove(LogFile(12345));
    TErrorBoxRecorder errors;
    // Once the path is free, the next write takes the eleven kept rows along with the eleven new
    // ones. With the header that makes 23 lines, and the last row has elapsed time 21 x 1000.
    Tick(11);
    EXPECT_TRUE(errors.Texts().isEmpty());
    const std::vector<std::string> lines = Lines(LogFile(12345));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[22].substr(0, 6), "21000;");
}

TEST_F(CsvLogger, RowsPendingAtTheCloseAreWritten)
{
    Connect(0, 12345);
    {
        std::filesystem::create_directories(LogFile(12345).parent_path());
        // The file has content before the run, so no header is added and its first line must stay
        // in place. The parent folder has to be created first, because opening a stream does not
        // create folders.
        std::ofstream(LogFile(12345), std::ios::binary) << "earlier\r\n";
    }
    Window->StartcsvLog1->trigger();
    // Three ticks are too few for a regular write, so these rows can reach the file only through
    // the closing steps below.
    Tick(3);
    // As the program ends: the window first, then its module pages.
    Window.reset();
    Pages.reset();
    const std::vector<std::string> lines = Lines(LogFile(12345));
    // One earlier line and three rows, the last taken at 2 x 1000. Logger refers to an object of
    // the pages just reset, so from here on only the file is examined.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier");
    EXPECT_EQ(lines[3].substr(0, 5), "2000;");
}

} // namespace
