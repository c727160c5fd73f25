// The big servos' status panels with the module pages and the data logger attached as the
// program attaches them: the Ethernet module's lamps and its report, and the logger's columns.
#include "LampPictures.h"
#include "PagesFixture.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "modules/CsvLogger.h"
#include "params/ParamBitLamps3.h"
#include "tables/FamilyTables.h"

#include <QAction>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Tests the status panel for each family in the list at the end, using the program's own parameter
// tables. The constructor sizes the window and switches to the family. Identify then plays a
// connected motor with a given module, after which messages and register reports drive the lamps.
// The logger test reads its columns from the same panel and checks the file it writes.
class BigServoStatusModules : public TPagesFixture, public testing::WithParamInterface<int> {
protected:
    BigServoStatusModules()
    {
        Window->SetFamilyTables(FamilyParamLists);
        Window->pcParams->resize(800, 600);
        Window->resize(1000, 800);
        Switch(GetParam());
    }

    void Identify(int module)
    {
        Window->FOnline = true;
        // The module type must be set before UpdateMotorIdentity, which acts on it.
        Window->FModuleType = module;
        Window->UpdateMotorIdentity();
        Report(37, 2);
        Drain();
    }
    CParamBitLamps3* Lamp(int reg, const char* caption) const
    {
        // Null if no control is found or if it is of another kind, so the tests assert the result
        // before using it.
        return dynamic_cast<CParamBitLamps3*>(Find(reg, caption));
    }
    bool ShownOnPanel(const CParamControl* control) const
    {
        const auto widgets = control->OwnedWidgets();
        // Asks whether a widget would show if the panel did, so the window need not be on screen.
        // One such widget is enough.
        return std::any_of(widgets.begin(), widgets.end(), [&](QWidget* w) { return w->isVisibleTo(control->Parent()); });
    }
    // The status list's controls in creation order: they follow the page and test controls.
    std::vector<const CParamControl*> StatusControls() const
    {
        std::vector<const CParamControl*> controls;
        for (int i = 0; i < Window->ControlCount(); ++i)
            if (Window->Control(i)->Parent() == Window->paView)
                controls.push_back(Window->Control(i));
        return controls;
    }
};

std::string StatusModulesFamilyName(const testing::TestParamInfo<int>& info)
{
    // Test names may hold just letters, digits and underscores, hence "Family14" without a
    // separator.
    return "Family" + std::to_string(info.param);
}

std::vector<std::string> StatusLogLines(const std::filesystem::path& path)
{
    // Read as binary and freed of '\r' by hand, so the lines come out alike on each platform. A
    // file that is not there gives no lines.
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_P(BigServoStatusModules, TheEthernetModulesLampsStandBesideTheExtendedInputs)
{
    Identify(52);
    const CParamBitLamps3* extended = dynamic_cast<CParamBitLamps3*>(Window->FindControlByCaption("Extended Inputs"));
    const CParamBitLamps3* inputs = Lamp(4143, "Inputs");
    const CParamBitLamps3* outputs = Lamp(4103, "Outputs");
    ASSERT_TRUE(extended && inputs && outputs);
    std::vector<const CParamBitLamps3*> shown;
    for (const CParamControl* control : StatusControls())
        if (auto* lamps = dynamic_cast<const CParamBitLamps3*>(control); lamps && ShownOnPanel(lamps))
            shown.push_back(lamps);
    // Compares the whole list, so a further lamp row on the panel or another order fails too.
    ASSERT_EQ(shown, (std::vector<const CParamBitLamps3*>{extended, inputs, outputs}));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        // Each picture begins 20 pixels after the end of the one before: one at 10 that is 60 wide
        // puts the next at 90.
        EXPECT_EQ(shown[i]->Image()->x(), shown[i - 1]->Image()->x() + shown[i - 1]->Image()->width() + 20);
        EXPECT_EQ(shown[i]->Image()->y(), shown[0]->Image()->y());
    }
}

// The first report only finds the two lamp rows; from the second on the high byte lights the
// inputs and the low byte the outputs.
TEST_P(BigServoStatusModules, TheEthernetReportLightsTheModulesLamps)
{
    Identify(52);
    const CParamBitLamps3* inputs = Lamp(4143, "Inputs");
    const CParamBitLamps3* outputs = Lamp(4103, "Outputs");
    ASSERT_TRUE(inputs && outputs);
    Send(WM_VX_ETHERNETADDR, 0x0A03, 0);
    EXPECT_EQ(inputs->GetFieldValue(), 0u);
    EXPECT_EQ(outputs->GetFieldValue(), 0u);
    for (int bit = 0; bit < 4; ++bit)
        EXPECT_TRUE(LampLit(*inputs, bit, 1)) << "input bit " << bit << " unlit";
    // The same value again: 0x0A has bits 1 and 3 set for the inputs, 0x03 has bits 0 and 1 for
    // the outputs.
    Send(WM_VX_ETHERNETADDR, 0x0A03, 0);
    EXPECT_EQ(inputs->GetFieldValue(), 0x0Au);
    EXPECT_EQ(outputs->GetFieldValue(), 0x03u);
    // I2 and I4; O1 and O2.
    for (int bit = 0; bit < 4; ++bit)
        EXPECT_TRUE(LampLit(*inputs, bit, (bit == 1 || bit == 3) ? 0 : 1)) << "input bit " << bit;
    for (int bit = 0; bit < 2; ++bit)
        EXPECT_TRUE(LampLit(*outputs, bit, 2)) << "output bit " << bit;
    // A low byte of zero must put out the two outputs lit before, while the inputs change to 0x05.
    Send(WM_VX_ETHERNETADDR, 0x0500, 0);
    EXPECT_EQ(inputs->GetFieldValue(), 0x05u);
    EXPECT_TRUE(LampLit(*outputs, 0, 3));
    EXPECT_TRUE(LampLit(*outputs, 1, 3));
}

TEST_P(BigServoStatusModules, TheDataLoggerFindsItsTenColumnsOnTheStatusPanelAndLogs)
{
    const std::vector<const CParamControl*> status = StatusControls();
    const char* const captions[] = {"Actual velocity", "Actual position",     "Follow error", "Function error",
                                    "Actual motor torque", "Motor load (mean)", "Temperature",  "Bus voltage",
                                    "Analogue input AIN1", "Error List"};
    for (const char* caption : captions) {
        // The lookup goes by caption alone, so a second control of that name on the panel could
        // feed the wrong column.
        const auto count = std::count_if(status.begin(), status.end(),
                                         [&](const CParamControl* c) { return c->Caption() == caption; });
        EXPECT_EQ(count, 1) << caption;
        const CParamControl* found = Window->FindControlByCaption(caption);
        ASSERT_NE(found, nullptr) << caption;
        EXPECT_EQ(found->Parent(), Window->paView) << caption << " is found on the status panel";
    }

    TTempDir data;
    TScopedEnv dataHome{"XDG_DATA_HOME", data.Str()};
    TCsvLogger& logger = Pages->CsvLogger();
    std::int64_t now = 5000;
    // The clock refers to this test's local variable, so the logger must not tick once the test
    // body is over.
    logger.SetClock([&] { return now; });
    // The serial number is part of the file name, so family 14 writes QZ_DataLog_4725.csv.
    Window->FSerialNumber = 4711 + GetParam();
    const bool vox402 = GetParam() == 46;
    Report(10, 12345);
    Report(11, 1000);
    Report(20, 7);
    Report(24, -3);
    Report(16, 100);
    Report(169, 50);
    Report(29, 1000);
    // Family 46 scales this register differently: 4740 is logged as 409, where 366 gives 325 on
    // the other families.
    Report(198, vox402 ? 4740 : 366);
    Report(170, 1000);
    Report(35, 3);
    Window->StartcsvLog1->trigger();
    ASSERT_TRUE(logger.Running());
    // Runs as many ticks as it takes for the rows to be written to the file. Time moves on after
    // each tick, so the first row is taken at 5000.
    for (int i = 0; i < TCsvLogger::TicksPerWrite; ++i, now += 1000)
        logger.csv_log_timerTimer();
    EXPECT_TRUE(logger.Running());
    EXPECT_TRUE(Boxes.Shown.empty());
    const auto lines = StatusLogLines(data.Path() / "Veltrix" / "debug" /
                                      ("QZ_DataLog_" + std::to_string(4711 + GetParam()) + ".csv"));
    ASSERT_EQ(lines.size(), 12u);
    // Velocity, temperature, bus voltage and AIN1 (in mV) scaled and cut to whole numbers.
    const double velocityScale = Window->FindControlByCaption("Actual velocity")->GetScale();
    const std::string velocity = std::to_string(static_cast<int>(std::trunc(1000 * velocityScale)));
    EXPECT_EQ(lines[1], "0;12345;" + velocity + ";7;-3;100;50;122;" + (vox402 ? "409" : "325") + ";4885;3;0");
    logger.StartcsvLog1Click();
}

INSTANTIATE_TEST_SUITE_P(Tables, BigServoStatusModules, testing::Values(14, 46, 6, 22, 38), StatusModulesFamilyName);
