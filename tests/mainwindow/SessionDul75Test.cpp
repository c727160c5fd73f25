// The program against a simulated Dul75 on COM1 at 19200 baud: the switch to its table, the
// motor's values in every control after the initial reads, the registers its rows read
// cyclically, the input lamps' voltages, and an output lamp that switches the motor's outputs.
#include "StepperSessionKit.h"
#include "SimIdentity.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "params/ParamBitLampsBase.h"
#include "params/ParamControlBitList.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlBitView.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlInfo.h"
#include "params/ParamControlPage.h"
#include "params/ParamControlRadioGroup2.h"
#include "params/ExpandCollapseState.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vxtest;

namespace {

constexpr int Dul75Serial = 75075;
constexpr int ControlsOfTheTable = 183;

class Dul75SessionTest : public TStepperSession {
protected:
    void SetUp() override
    {
        vxsim::TSimLine& line = MotorOn(1, 1);
        Line = &line;
        Motor = line.Motor();
        Program = vxsim::TSimProgramModule::Install(*Motor, 1);
        const std::map<int, std::int32_t> seeded{{151, 65}, {152, Dul75Serial}, {37, 3},   {99, 1}, {165, 0x101},
                                                 {142, 1},  {2, 2},        {35, 0x5}, {36, 0x11}, {18, 0x05}};
        for (const auto& [reg, value] : seeded)
            Motor->SetRegister(reg, value);
        for (int reg = 81; reg <= 96; ++reg)
            Motor->SetRegister(reg, 10 * reg);
        Create();
        // The table's controls offline, to learn which registers only Edits show.
        Window->SwitchMotorFamily(1);
        SeedEditRegisters({1, 2, 24, 25, 35, 36, 37, 99, 142, 146, 150, 151, 152, 165});
    }

    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

} // namespace

TEST_F(Dul75SessionTest, TheTableShowsTheMotorsValuesAndItsRowsReadTheStatusCyclically)
{
    Window->show();  // a page control laid out at the window's start size, wide enough for two columns
    QApplication::processEvents();
    Window->StartUp("");
    ASSERT_TRUE(WaitThrough(Dul75Serial));
    EXPECT_EQ(Window->FMotorFamily, 1);
    EXPECT_EQ(Window->FModelCode, 65);
    EXPECT_EQ(Window->ControlCount(), ControlsOfTheTable);
    const bool allShown = WaitUntil([&] { return Mismatches().empty(); }, 30000);
    EXPECT_TRUE(allShown) << testing::PrintToString(Mismatches());

    // Gear with an encoder and both option bits: every row stands but the Info rows (the seven
    // of the Advanced page, the three of the status panel); the Tests frame stays hidden.
    EXPECT_GE(Window->pcParams->width(), vx::TfrmVeltrix::ColumnBreakWidth);
    const std::vector<std::string> info{"PROG_VERSION",    "SERIAL_NUMBER",   "AFZUP_READINDEX",
                                        "AFZUP_CONFMINC",  "AFZUP_CONFMAXC",  "AFZUP_MAXSLOPEC",
                                        "AFZUP_FILTERC",   "Analog inputs",   "Filtered Analog inputs",
                                        "Analog Filter Status"};
    EXPECT_EQ(HiddenControls(), info);
    EXPECT_FALSE(Window->paTestControls_frame->isVisibleTo(Window.get()));

    // The status panel: the mode, the two errors in the list, the two warnings lit.
    auto* mode = dynamic_cast<vx::CParamControlBitView*>(Window->FindControlByRegisterAndCaption(2, "Actual mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->ValueLabel()->text().trimmed().toStdString(), "Position");
    auto* errors = dynamic_cast<vx::CParamControlBitStrView*>(Window->FindControlByRegisterAndCaption(35, "Error List"));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->List().LineCount(), 2);
    EXPECT_THAT(errors->List().Lines(), testing::IsSupersetOf({testing::HasSubstr("General"),
                                                                testing::HasSubstr("Output driver")}));
    auto* warnings = dynamic_cast<vx::CParamControlBitList*>(Window->FindControlByRegisterAndCaption(36, "Warnings"));
    ASSERT_NE(warnings, nullptr);
    std::vector<std::string> lit;
    for (const auto& label : warnings->Labels())
        if (label && label->isEnabled())
            lit.push_back(label->text().toStdString());
    EXPECT_EQ(lit, (std::vector<std::string>{"Positive limit active", "Bus voltage too low"}));

    // Of the table's registers, these are read again and again once the initial reads are through.
    const std::set<int> cyclic{2, 10, 12, 16, 18, 19, 20, 25, 26, 35, 36, 46, 47, 81, 89, 97, 106, 170, 172};
    const int retriesBefore = Window->Link()->FModuleRetries;
    const std::size_t from = Line->Frames().size();
    const bool twice = WaitUntil(
        [&] {
            const std::map<int, int> reads = ReadsSince(from);
            return std::all_of(cyclic.begin(), cyclic.end(), [&](int reg) {
                const auto at = reads.find(reg);
                return at != reads.end() && at->second >= 2;
            });
        },
        30000);
    ASSERT_TRUE(twice) << testing::PrintToString(ReadsSince(from));
    // The identification of a stepper reads 3, 5, 6, 7 and 33 cyclically of its own.
    const std::set<int> identification{3, 5, 6, 7, 33};
    std::map<int, int> polled = ReadsSince(from);
    // Without a module the link tries again to identify one now and then, by a read of register
    // 105 (which an Info row binds); one such read may have been on its way at the start.
    const int retries = retriesBefore - Window->Link()->FModuleRetries + 1;
    EXPECT_LE(polled[105], retries);
    polled.erase(105);
    std::set<int> readOfTheTable;
    const std::set<int> table = TableRegisters();
    for (const auto& [reg, count] : polled)
        if (table.count(reg) && !identification.count(reg))
            readOfTheTable.insert(reg);
    EXPECT_EQ(readOfTheTable, cyclic);

    // The voltages beside the input lamps follow the motor: input 1's registers 89 and 81.
    vx::CParamBitLampsBase* inputs = Lamps(18, "Inputs");
    ASSERT_NE(inputs, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText()->text() == "4.35 Volts"; }, 20000))
        << inputs->VoltageText()->text().toStdString();  // 890 x 5/1023
    EXPECT_EQ(inputs->VoltageText2()->text(), "3.96 Volts");  // 810 x 5/1023
    Motor->SetRegister(89, 1023);
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText()->text() == "5.00 Volts"; }, 20000));

    // Input 3 chosen: its registers 91 and 83 are read in place of 89 and 81.
    ClickLamp(*inputs, 2);
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText()->text() == "4.45 Volts"; }, 20000))
        << inputs->VoltageText()->text().toStdString();  // 910 x 5/1023
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText2()->text() == "4.06 Volts"; }, 20000));
    const std::size_t afterClick = Line->Frames().size();
    EXPECT_TRUE(WaitUntil([&] { return ReadsSince(afterClick)[91] >= 2 && ReadsSince(afterClick)[83] >= 2; }, 20000));
    const std::map<int, int> reads = ReadsSince(afterClick + 40);
    EXPECT_EQ(reads.count(89), 0u);
    EXPECT_EQ(reads.count(81), 0u);
}

TEST_F(Dul75SessionTest, AnOutputLampSwitchesTheMotorsOutputThroughItsProgramModule)
{
    vxsim::SetModuleStatus(*Motor, {4});  // the output command goes by the program module
    Motor->SetRegister(19, 0);
    Window->StartUp("");
    ASSERT_TRUE(WaitThrough(Dul75Serial));
    vx::CParamBitLampsBase* outputs = Lamps(19, "Outputs");
    ASSERT_NE(outputs, nullptr);

    ClickLamp(*outputs, 0);
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(19) == 1; }, 20000));
    auto outputCommands = [&] {
        std::vector<std::vector<std::uint8_t>> sent;
        for (const auto& [header, params] : Program->Commands())
            if (params.size() >= 2 && params[1] == 5)
                sent.push_back(params);
        return sent;
    };
    EXPECT_EQ(outputCommands(), (std::vector<std::vector<std::uint8_t>>{{3, 5, 0x01, 0x00}}));
    EXPECT_TRUE(WaitUntil([&] { return (outputs->GetFieldValue() & 1u) != 0; }, 20000));

    ClickLamp(*outputs, 0);
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(19) == 0; }, 20000));
    EXPECT_EQ(outputCommands().back(), (std::vector<std::uint8_t>{3, 5, 0x00, 0x01}));
    EXPECT_TRUE(WaitUntil([&] { return (outputs->GetFieldValue() & 1u) == 0; }, 20000));
}

TEST_F(Dul75SessionTest, AStartupModeWithChangeActualModeWritesBothRegistersAndLaysThePageOut)
{
    Window->show();
    QApplication::processEvents();
    Window->StartUp("");
    ASSERT_TRUE(WaitThrough(Dul75Serial));
    ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000));
    auto hides = [&](const std::string& caption) {
        const std::vector<std::string> hidden = HiddenControls();
        return std::find(hidden.begin(), hidden.end(), caption) != hidden.end();
    };
    ASSERT_FALSE(hides("Gear factor"));  // gear mode

    auto* startup = dynamic_cast<vx::CParamControlRadioGroup2*>(Window->FindControlByRegisterAndCaption(37, "Startup mode"));
    ASSERT_NE(startup, nullptr);
    ASSERT_GE(startup->Buttons().size(), 3u);
    startup->ActualModeBox()->setChecked(true);
    const std::size_t from = Line->Frames().size();
    startup->RadioMouseUp(2, QPoint(3, 3));  // "Position", released on the button
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(37) == 2 && WritesSince(from).size() >= 2; }, 20000))
        << Motor->Register(37) << " " << testing::PrintToString(WritesSince(from));
    EXPECT_EQ(WritesSince(from), (std::vector<std::pair<int, std::int32_t>>{{37, 2}, {2, 2}}));
    EXPECT_TRUE(WaitUntil([&] { return hides("Gear factor"); }, 20000));
    EXPECT_FALSE(hides("Motion parameters"));
    EXPECT_FALSE(hides("Autocorrection"));
}

// Without errors a low window folds the error group at its next layout; an error unfolds it at
// once; a tall window unfolds it again.
TEST_F(Dul75SessionTest, TheErrorGroupFoldsInALowWindowAndOpensForAnError)
{
    Motor->SetRegister(35, 0);
    Window->resize(1100, 700);
    Window->show();
    QApplication::processEvents();
    ASSERT_EQ(Window->height(), 700);
    Window->StartUp("");
    ASSERT_TRUE(WaitThrough(Dul75Serial));
    ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000));
    auto* errors = dynamic_cast<vx::CParamControlBitStrView*>(Window->FindControlByRegisterAndCaption(35, "Error List"));
    ASSERT_NE(errors, nullptr);
    const std::size_t group = errors->Visibility() >> 24;
    auto folded = [&] { return vx::ExpandCollapseState[group] != 0; };

    Window->LayoutControls(-1);
    EXPECT_TRUE(folded());
    Motor->SetRegister(35, 1);
    EXPECT_TRUE(WaitUntil([&] { return !folded(); }, 20000));
    EXPECT_THAT(errors->List().Lines(), testing::Contains(testing::HasSubstr("General")));

    Motor->SetRegister(35, 0);
    ASSERT_TRUE(WaitUntil([&] { return errors->List().LineCount() == 0; }, 20000))
        << Motor->Register(35) << " " << testing::PrintToString(errors->List().Lines());
    Window->LayoutControls(-1);
    EXPECT_TRUE(folded());
    Window->resize(1100, 950);
    QApplication::processEvents();
    Window->LayoutControls(-1);
    EXPECT_FALSE(folded());
}
