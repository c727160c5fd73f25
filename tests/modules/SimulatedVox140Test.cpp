// The zero search and the CSV data logger against a simulated Vox140 on COM1 (and the logger
// and the encoder tab against the simulated steppers): the register writes the simulator
// records, and the log files the logger writes from the status controls.
#include "SessionKit.h"
#include "SimModules.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "modules/CsvLogger.h"
#include "modules/AbsEncoderPage.h"
#include "modules/ModulePages.h"
#include "modules/ZeroSearchGroup.h"
#include "params/ParamControl.h"
#include "params/ParamControlCombo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

using namespace vxtest;

namespace {

// A register write as the simulator received it, with Width in bytes. The comparison covers the
// width too, so a right value sent with the wrong size fails.
struct TWrite {
    int Reg, Value, Width;
    bool operator==(const TWrite&) const = default;
};

std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    // Binary mode keeps the CRs, so the line ends are checked as they are in the file. A missing
    // file gives no lines.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::string> lines;
    std::string text = bytes.str();
    for (std::size_t at = 0, end; at < text.size(); at = end + 2) {
        end = text.find("\r\n", at);
        if (end == std::string::npos) {
            // The mark makes an unfinished last line differ from what a test expects: a, CR, LF, b
            // gives "a" and "b<no line end>". A file that ends with CR LF adds no empty line.
            lines.push_back(text.substr(at) + "<no line end>");
            break;
        }
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// The cells of one log row.
std::vector<std::string> LogCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream row(line);
    // An empty cell in the middle is kept, but a line that ends with a semicolon yields no extra
    // empty cell.
    for (std::string cell; std::getline(row, cell, ';');)
        cells.push_back(cell);
    return cells;
}

// Runs the window, its pages and the logger against simulated motors, with the time under the
// test's control. Set the registers first, then call StartWithPages, wait for the values, and let
// LogMenu and Tick drive the logger.
class SimulatedVox140 : public TSessionFixture {
protected:
    ~SimulatedVox140() override
    {
        // Closing comes first, while the pages and their logger still exist. The pages go next,
        // while Now, which the logger's clock reads, is still there.
        Close();
        Pages.reset();
    }
    vxsim::TSimLine& MotorWithSerial(int com, int serial)
    {
        vxsim::TSimLine& line = MotorOn(com);
        line.Motor()->SetRegister(1, 0x0123);
        line.Motor()->SetRegister(153, 3);
        // The serial number in register 154 later appears as FSerialNumber and names the log file.
        // The steppers here use 152 and the Vox1500 uses 204.
        line.Motor()->SetRegister(154, serial);
        return line;
    }
    void StartWithPages(bool online = true)
    {
        Create();
        vx::TSessionPeers peers;
        peers.Boxes = &Boxes;
        Pages = vx::TModulePages::Attach(*Window, peers);
        // The clock reads Now through this, so each step made by Tick is seen at once. It is set
        // before StartUp, ahead of any logging.
        Pages->CsvLogger().SetClock([this] { return Now; });
        Window->StartUp("");
        if (online)
            ASSERT_TRUE(WaitOnline());
    }
    bool Shows(const char* caption, int value) const
    {
        // A caption without a control counts as not shown, so waits can begin before the table is
        // loaded. Where captions repeat, as on the steppers, the search has to name the register
        // too.
        const vx::CParamControl* control = Window->FindControlByCaption(caption);
        return control && control->GetValue() == value;
    }
    // What the controls of the captions show, and whether the window is online, for a failure.
    std::string Showing(std::initializer_list<const char*> captions) const
    {
        std::string text = Window->FOnline ? "online" : "offline";
        for (const char* caption : captions) {
            const vx::CParamControl* control = Window->FindControlByCaption(caption);
            text += std::string("; ") + caption + " " + (control ? std::to_string(control->GetValue()) : "none");
        }
        return text;
    }
    // The register writes the simulator received since the mark.
    std::vector<TWrite> WritesSince(const vxsim::TSimLine& line, std::size_t mark) const
    {
        std::vector<TWrite> writes;
        const auto frames = line.Frames();
        for (std::size_t i = mark; i < frames.size(); ++i) {
            const auto& p = frames[i].Params;
            // Shorter frames have no width byte and are skipped, as are other commands.
            if (frames[i].Command != 'R' || p.size() < 3)
                continue;
            std::uint32_t v = 0;
            // The value follows the width, least significant byte first, so 0D 00 with width 2
            // gives 13. The loop stops at the width, at four bytes or at the end of the frame. A
            // negative two-byte value is not sign extended: -3 would come out as 65533.
            for (std::size_t b = 0; b < p[2] && b < 4 && 3 + b < p.size(); ++b)
                v |= static_cast<std::uint32_t>(p[3 + b]) << (8 * b);
            writes.push_back({p[1], static_cast<std::int32_t>(v), p[2]});
        }
        return writes;
    }
    // The menu command; a running logger's own timer is pushed out of the test's way.
    void LogMenu()
    {
        Window->StartcsvLog1->trigger();
        // The command starts or stops the logger, so the timer is touched only while it runs.
        // INT_MAX milliseconds are more than 24 days, which leaves Tick as the only source of
        // rows.
        if (Pages->CsvLogger().Running())
            Pages->CsvLogger().csv_log_timer->start(INT_MAX);
    }
    void Tick(int count)
    {
        for (int i = 0; i < count; ++i) {
            // The row is taken before the clock moves, so the first one has elapsed time 0 and the
            // next 1000.
            Pages->CsvLogger().csv_log_timerTimer();
            Now += 1000;
        }
    }
    std::filesystem::path LogFile(int serial) const
    {
        // XDG_DATA_HOME points into Data, so the logs stay out of the real data folder.
        return Data.Path() / "Veltrix" / "debug" / ("QZ_DataLog_" + std::to_string(serial) + ".csv");
    }

    TTempDir Data;
    TScopedEnv DataHome{"XDG_DATA_HOME", Data.Str()};
    std::unique_ptr<vx::TModulePages> Pages;
    std::int64_t Now = 1000000;
};

TEST_F(SimulatedVox140, StartZeroSearchWritesTheModeOfRegister42)
{
    vxsim::TSimLine& line = MotorWithSerial(1, 12345);
    // The high byte 0x0D is the mode to start, 13, and the low byte is 12. Two different bytes
    // show which one was taken.
    line.Motor()->SetRegister(42, 0x0D0C);
    line.Motor()->SetRegister(162, 2048);
    StartWithPages();
    vx::TZeroSearchGroup& group = Pages->ZeroSearch();
    ASSERT_TRUE(WaitUntil([&] { return Shows("Zero search mode", 0x0D0C); }, 20000));
    // The test queues the read of register 162 itself; its answer places the circle and makes it
    // visible.
    Window->ComQueue().QueueReadRegister(Window->FMotorAddress, 162, 0, false, 4);
    ASSERT_TRUE(WaitUntil([&] { return !group.imCircle->isHidden(); }, 20000));
    EXPECT_EQ(group.imCircle->pos(), QPoint(133, 66));

    std::size_t mark = line.Frames().size();
    group.btnStartZero->click();
    // The click hides the circle at once, before a frame is sent. The next value of register 162
    // brings it back.
    EXPECT_TRUE(group.imCircle->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return !WritesSince(line, mark).empty(); }, 20000));
    // Exactly one write: mode 13 into register 2, two bytes wide.
    EXPECT_EQ(WritesSince(line, mark), (std::vector<TWrite>{{2, 13, 2}}));
    Window->ComQueue().QueueReadRegister(Window->FMotorAddress, 162, 0, false, 4);
    EXPECT_TRUE(WaitUntil([&] { return !group.imCircle->isHidden(); }, 20000));

    // With a high byte of zero the low byte is used, so 12 is expected. The change is made in the
    // motor, and the window knows it only after the queued read.
    line.Motor()->SetRegister(42, 0x000C);
    Window->ComQueue().QueueReadRegister(Window->FMotorAddress, 42, 0, false, 2);
    ASSERT_TRUE(WaitUntil([&] { return Shows("Zero search mode", 0x000C); }, 20000));
    mark = line.Frames().size();
    // The menu entry must have the same effect as the button.
    group.Startzerosearch1->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !WritesSince(line, mark).empty(); }, 20000));
    EXPECT_EQ(WritesSince(line, mark), (std::vector<TWrite>{{2, 12, 2}}));
}

TEST_F(SimulatedVox140, LoggerWritesTheStatusValuesEveryEleventhTick)
{
    vxsim::TSimLine& line = MotorWithSerial(1, 12345);
    const std::pair<int, int> values[] = {{10, 12345}, {12, 100}, {20, 7},   {24, -3},
                                          {121, 100},  {151, 450}, {122, 512}, {35, 3}};
    for (auto [reg, value] : values)
        line.Motor()->SetRegister(reg, value);
    StartWithPages();
    // The serial number has to be known before logging, because it is part of the file name.
    ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 12345 && Window->StartcsvLog1->isVisible(); }, 20000));
    ASSERT_TRUE(WaitUntil(
        [&] {
            // The logger takes its cells from these controls, so starting earlier would log values
            // not yet read.
            return Shows("Actual position", 12345) && Shows("Actual velocity", 100) && Shows("Follow error", 7) &&
                   Shows("Function error", -3) && Shows("Actual motor torque", 100) && Shows("Supply voltage", 450) &&
                   Shows("Analogue input", 512) && Shows("Error List", 3);
        },
        60000))
        << Showing({"Actual position", "Actual velocity", "Follow error", "Function error", "Actual motor torque",
                    "Supply voltage", "Analogue input", "Error List"});
    LogMenu();
    Tick(25);
    const std::vector<std::string> lines = FileLines(LogFile(12345));
    // Rows are written in blocks of eleven: 25 ticks give two blocks, 22 rows and the header, and
    // three rows wait in memory. The count is asserted because the lines are indexed below.
    ASSERT_EQ(lines.size(), 23u);
    const std::string header = "Elapsed time [ms];Actual position;Actual velocity;Follow error;Function error;"
                               "Actual torque;Temperature;Busvoltage;Analog input AIN1;Motor error Reg. 35;"
                               "Communication state;Log started:";
    EXPECT_EQ(lines[0].rfind(header, 0), 0u) << lines[0];
    // The header ends with the start time, which varies, so only its presence is checked by
    // length.
    EXPECT_GT(lines[0].size(), header.size() + 8) << lines[0];
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(lines[1 + i], std::to_string(1000 * i) + ";12345;762;7;-3;100;0;24;5004;3;1");
    EXPECT_EQ(Pages->CsvLogger().PendingRows(), 3u);
}

class SimulatedStepper : public SimulatedVox140 {
protected:
    // The stepper's table has a page row "Follow error" (the limit, register 22) and a heading
    // "Inputs" before the status rows of those captions: the rows carry the status values.
    // With the program module the window reads at the connect: a motor that does not answer
    // it would be lost and found again meanwhile.
    vxsim::TSimLine& StepperOn(int family)
    {
        vxsim::TSimLine& line = MotorOn(1, family);
        // Kept in a member, so the test holds the program module for as long as the fixture lives.
        Program = vxsim::TSimProgramModule::Install(*line.Motor(), family);
        return line;
    }

    void ExpectTheLoggerTakesTheStatusRows(int family, int serial)
    {
        vxsim::TSimLine& line = StepperOn(family);
        // The limit in register 22 is 1000 and the follow error in register 20 is 7, so a row with
        // 1000 would show that the logger took the wrong control.
        for (auto [reg, value] : std::initializer_list<std::pair<int, int>>{{152, serial}, {20, 7}, {22, 1000}, {18, 5}})
            line.Motor()->SetRegister(reg, value);
        StartWithPages();
        ASSERT_TRUE(
            WaitUntil([&] { return Window->FSerialNumber == serial && Window->StartcsvLog1->isVisible(); }, 20000));
        auto shows = [&](int reg, const char* caption, int value) {
            const vx::CParamControl* control = Window->FindControlByRegisterAndCaption(reg, caption);
            return control && control->GetValue() == value;
        };
        // The limit row is awaited as well. Otherwise the mix-up could go unnoticed because that
        // row was still empty.
        ASSERT_TRUE(WaitUntil(
            [&] { return shows(20, "Follow error", 7) && shows(22, "Follow error", 1000) && shows(18, "Inputs", 5); },
            60000));
        LogMenu();
        // Eleven ticks are the fewest that bring rows into the file while the logger runs: eleven
        // rows and the header.
        Tick(11);
        const std::vector<std::string> lines = FileLines(LogFile(serial));
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_NE(lines[0].find(";Follow error;Function error;Actual torque;Temperature;Busvoltage;Inputs;"),
                  std::string::npos)
            << lines[0];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> cells = LogCells(lines[i]);
            ASSERT_EQ(cells.size(), 11u) << lines[i];
            // Cell 0 is the elapsed time, so cell 3 is the follow error and cell 8 the inputs,
            // which stand where the Vox140 log has its analogue input.
            EXPECT_EQ(cells[3], "7") << lines[i];
            EXPECT_EQ(cells[8], "5") << lines[i];
        }
    }

    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

TEST_F(SimulatedStepper, Dul75LoggerTakesTheFollowErrorAndTheInputsOfTheStatusRows)
{
    ExpectTheLoggerTakesTheStatusRows(1, 7575);  // 16 bits: the sweep reads 152 from the 16-bit register image
}

TEST_F(SimulatedStepper, Dul85LoggerTakesTheFollowErrorAndTheInputsOfTheStatusRows)
{
    // 85085 is above 65535, so this serial number needs more than 16 bits.
    ExpectTheLoggerTakesTheStatusRows(17, 85085);
}

// The absolute multiturn encoder of a Dul85 shows its position on the encoder tab, not in the
// status panel.
TEST_F(SimulatedStepper, ADul85WithTheAbsoluteEncoderShowsTheEncoderTab)
{
    constexpr int serial = 8502;
    vxsim::TSimLine& line = StepperOn(17);
    for (auto [reg, value] : std::initializer_list<std::pair<int, int>>{{151, 82}, {152, serial}, {99, 2}, {37, 2}})
        line.Motor()->SetRegister(reg, value);
    StartWithPages();
    // Encoder type and serial number are awaited first, since the tab depends on what was read
    // from the motor.
    ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == serial && Window->FEncoderType == 2; }, 30000));
    QWidget* tab = Pages->AbsEncoderPage().tsAbsPos;
    EXPECT_TRUE(WaitUntil([&] { return Window->pcParams->isTabVisible(Window->pcParams->indexOf(tab)); }, 20000));
    const vx::CParamControl* position = Window->FindControlByRegisterAndCaption(46, "Abs. Encoder position");
    ASSERT_NE(position, nullptr);
    // The control still exists and can be found by register and caption; visibility 0 keeps it out
    // of the status panel.
    EXPECT_EQ(position->Visibility(), 0u);
}

TEST_F(SimulatedVox140, TwoMotorsEachInItsOwnFile)
{
    MotorWithSerial(1, 12345);
    MotorWithSerial(3, 777);
    StartWithPages();
    ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 12345; }, 20000));
    LogMenu();
    Tick(5);
    LogMenu();
    Window->ComPortItems()[3]->trigger();
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FSerialNumber == 777; }, 20000));
    // Boxes from the first log and the change of port are dropped, so the one counted below comes
    // from the next two steps.
    Boxes.Shown.clear();
    LogMenu();
    Tick(1);
    // After the change of motor, this tick leaves the logger stopped, with one box naming the
    // first motor's file. The next menu command then starts the log of the second motor.
    EXPECT_FALSE(Pages->CsvLogger().Running());
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, std::string(vx::TCsvLogger::StoppedText) + LogFile(12345).string());

    LogMenu();
    Tick(11);
    // Header and the five rows of the first log: nothing from the second motor was added.
    EXPECT_EQ(FileLines(LogFile(12345)).size(), 6u);
    const std::vector<std::string> second = FileLines(LogFile(777));
    ASSERT_EQ(second.size(), 12u);
    // Five ticks and one more have moved the clock by 6000 since the first row, and the elapsed
    // time goes on from there in the new file.
    EXPECT_EQ(second[1].substr(0, 5), "6000;");

    // Two rows are too few for a block and stay in memory. Closing the window and dropping the
    // pages must still write them: header, eleven and two make 14 lines.
    Tick(2);
    Close();
    Pages.reset();
    EXPECT_EQ(FileLines(LogFile(777)).size(), 14u);
}

TEST_F(SimulatedVox140, WithoutAMotorTheWritesAreEchoed)
{
    SilentOn(1);
    // No motor answers, so waiting to be online would fail.
    StartWithPages(false);
    ASSERT_EQ(Window->FMotorFamily, 0);
    // The small servo shows register 24, which the last of the three writes sets.
    ASSERT_TRUE(Shows("Function error", 0));
    vx::TAbsEncoderPage& page = Pages->AbsEncoderPage();
    page.MaskEdit1->setText("12345");
    page.Button7->click();
    // Nothing on the line answers, so the control can change only because the window takes over
    // the value it wrote.
    EXPECT_TRUE(WaitUntil([&] { return Shows("Function error", 316); }, 20000));
    EXPECT_FALSE(Window->FOnline);
}

} // namespace

namespace {

// A simulated Vox1500 with its serial number in register 204.
class SimulatedVox1500 : public SimulatedVox140 {
protected:
    vxsim::TSimLine& Vox1500On(int serial)
    {
        // Family 22, with the serial number in its own register. MotorWithSerial would set the
        // registers of the Vox140.
        vxsim::TSimLine& line = MotorOn(1, 22);
        line.Motor()->SetRegister(204, serial);
        return line;
    }
    bool Idle()
    {
        // Both conditions are needed, since an empty queue alone does not mean that the last
        // request is finished. Link() is used unchecked, so call this only once the window is
        // connected.
        return WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty(); }, 30000);
    }
};

} // namespace

// A home mode above 255 starts the search of its high byte, a smaller one its own.
TEST_F(SimulatedVox1500, StartZeroSearchWritesTheSearchModeOfRegister42)
{
    vxsim::TSimLine& line = Vox1500On(1500);
    line.Motor()->SetRegister(42, 3084);
    StartWithPages();
    // The controls for the family must be in place before they are looked up, because the next
    // wait uses the result without a null check.
    ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == 22; }, 60000));
    ASSERT_TRUE(WaitUntil([&] { return Window->FindControlByRegister(42)->GetValue() == 3084; }, 20000));
    const vx::CParamControl* homeMode = Window->FindControlByRegister(42);
    // The cast gives null if register 42 is not shown as a list.
    const auto* homeList = dynamic_cast<const vx::CParamControlCombo*>(homeMode);
    ASSERT_NE(homeList, nullptr);
    EXPECT_EQ(homeList->ComboBox()->currentText().toStdString(), "Disabled");
    vx::TZeroSearchGroup& group = Pages->ZeroSearch();
    // 3084 is 0x0C0C and starts 12, 13 has no high byte and starts itself, and 6656 is 0x1A00 and
    // starts 26, although its low byte is 0.
    for (const auto& [home, mode] : {std::pair{3084, 12}, std::pair{13, 13}, std::pair{6656, 26}}) {
        SCOPED_TRACE(home);
        line.Motor()->SetRegister(42, home);
        Window->ComQueue().QueueReadRegister(Window->FMotorAddress, 42, 0, false, 2);
        // home is a structured binding, so it is copied into h for the lambda.
        ASSERT_TRUE(WaitUntil([&, h = home] { return homeMode->GetValue() == h; }, 20000));
        // Pending requests finish before the mark is taken.
        ASSERT_TRUE(Idle());
        const std::size_t mark = line.Frames().size();
        group.btnStartZero->click();
        ASSERT_TRUE(WaitUntil([&] { return !WritesSince(line, mark).empty(); }, 20000));
        // A second wait gives a surplus write time to arrive, so the comparison below proves that
        // there was exactly one.
        ASSERT_TRUE(Idle());
        EXPECT_EQ(WritesSince(line, mark), (std::vector<TWrite>{{2, mode, 2}}));
    }
}

// The serial number offers the logger, which writes its twelve cells from the status rows.
TEST_F(SimulatedVox1500, TheLoggerTakesTheStatusRowsOfTheVox1500)
{
    vxsim::TSimLine& line = Vox1500On(150015);
    for (auto [reg, value] : std::initializer_list<std::pair<int, int>>{{10, 12345}, {20, 7}, {24, -3}, {35, 3}})
        line.Motor()->SetRegister(reg, value);
    StartWithPages();
    ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 150015 && Window->StartcsvLog1->isVisible(); }, 60000));
    // These three controls feed the cells compared below, so logging starts once they show the
    // motor's values.
    ASSERT_TRUE(WaitUntil(
        [&] { return Shows("Actual position", 12345) && Shows("Follow error", 7) && Shows("Function error", -3); }, 60000));
    LogMenu();
    // One full block: the header and eleven rows. A smaller count would leave the file without
    // them while the logger runs.
    Tick(11);
    const std::vector<std::string> lines = FileLines(LogFile(150015));
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = LogCells(lines[i]);
        ASSERT_EQ(cells.size(), 12u) << lines[i];
        EXPECT_EQ(cells[1], "12345") << lines[i];
        EXPECT_EQ(cells[3], "7") << lines[i];
        EXPECT_EQ(cells[4], "-3") << lines[i];
    }
}

// The Ethernet module's address report: the first finds the module's lamp rows, the next fill them.
TEST_F(SimulatedVox1500, TheEthernetModulesReportsLightItsLampRows)
{
    vxsim::TSimLine& line = Vox1500On(1501);
    const auto module = vxsim::TSimModule::Fit(*line.Motor(), 53, 22);
    // The window shows the module's registers from 4096 up: 47 becomes 4143 and 7 becomes 4103,
    // the numbers looked up below.
    module->SetRegister(47, 0x2A);  // inputs
    module->SetRegister(7, 0x15);   // outputs
    StartWithPages();
    ASSERT_TRUE(WaitUntil([&] { return Window->FMotorFamily == 22 && Window->FModuleType == 53; }, 60000));
    const vx::CParamControl* outputs = Window->FindControlByRegisterAndCaption(4103, "Outputs");
    const vx::CParamControl* inputs = Window->FindControlByRegisterAndCaption(4143, "Inputs");
    ASSERT_TRUE(outputs && inputs);
    EXPECT_EQ(outputs->Visibility(), 0xFFFFFFu);
    EXPECT_EQ(inputs->Visibility(), 0xFFFFFFu);
    // Each lamp row takes its own bits of the byte.
    const auto field = [](const vx::CParamControl* c, std::uint32_t v) { return static_cast<std::int32_t>(v & c->Mask()); };
    // If the masked value were 0, a row that was never filled could pass the wait below.
    ASSERT_NE(field(inputs, 0x2A), 0);
    // Both rows are awaited together, since the first report only finds them and their values come
    // with later ones.
    EXPECT_TRUE(WaitUntil([&] { return inputs->StoredValue() == field(inputs, 0x2A) && outputs->StoredValue() == field(outputs, 0x15); },
                          30000))
        << inputs->StoredValue() << " " << outputs->StoredValue();
}
