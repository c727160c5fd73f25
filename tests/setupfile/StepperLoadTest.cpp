// Setup files on the simulated steppers: a file saved from the connected Dul75 or Dul85, edited
// and loaded back into it, the old captions of a Dul75 file, the Dul85's zero search input of
// an offline file, and a Dul75 file offered to a Dul85.
#include "LoadWriteOrder.h"
#include "SetupFileSessionKit.h"
#include "SimProgramModule.h"
#include "params/ParamControlCombo.h"
#include "setupfile/SetupFileReader.h"

#include <QComboBox>

#include <filesystem>

using namespace vxtest;

namespace {

namespace fs = std::filesystem;
using TStepperLines = std::vector<std::string>;

struct TStepperMotor {
    const char* Name;
    int Family;
    int Model;
    int Serial;
    std::map<int, std::int32_t> Seeded;
    std::set<int> AmongTheCovered;  // registers of several rows, or read again and again
};

const TStepperMotor StepperDul75{"Dul75", 1, 65, 75075,
                                 {{37, 3}, {99, 1}, {165, 0x101}, {142, 1}, {2, 2}, {35, 0x5}, {36, 0x11}, {18, 0x05}},
                                 {47, 107, 142}};
const TStepperMotor StepperDul85{"Dul85", 17, 82, 85085,
                                 {{37, 2}, {99, 1}, {165, 0x101}, {107, -1}, {111, 0x0164}, {35, 0x0300},
                                  {12, 123456}, {89, 4095}, {157, 9000 << 16}},
                                 {107, 111, 132}};

// Registers a load never writes: firmware, target position, command, the analogue inputs, the
// analogue filter's status and the serial number.
const std::set<int> StepperNeverWritten{1, 3, 24, 81, 89, 101, 102, 103, 104, 105, 106, 152};

class StepperLoad : public TSetupFileSession {
protected:

    // Seeded as the stepper session tests seed it, then started and its values read.
    void Connect(const TStepperMotor& m)
    {
        Line = &MotorOn(1, m.Family);
        Motor = Line->Motor();
        Program = vxsim::TSimProgramModule::Install(*Motor, m.Family);
        Motor->SetRegister(151, m.Model);
        Motor->SetRegister(152, m.Serial);
        for (const auto& [reg, value] : m.Seeded)
            Motor->SetRegister(reg, value);
        for (int reg = 81; reg <= 96; ++reg)
            if (!m.Seeded.count(reg))
                Motor->SetRegister(reg, 10 * reg);
        Create();
        Window->SwitchMotorFamily(m.Family);
        std::set<int> special{1, 2, 24, 25, 35, 36, 37, 99, 142, 146, 150, 151, 152, 165};
        for (const auto& [reg, value] : m.Seeded)
            special.insert(reg);
        SeedEditRegisters(special);
        Attach();
        Window->StartUp("");
        ASSERT_TRUE(WaitThrough(m.Serial));
        ASSERT_EQ(Window->FModelCode, m.Model);
        ASSERT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000)) << testing::PrintToString(Mismatches());
    }

    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

class StepperRoundTrip : public StepperLoad, public testing::WithParamInterface<TStepperMotor> {};

// Saved from the motor, every covered register given another value (the baud-rate index and
// the motor address aside) and saved again, the window back on the motor's values: the load
// writes passive mode first, the registers in ascending order, the start mode last, and the
// motor then holds the second file in every bit a row of the file owns.
TEST_P(StepperRoundTrip, SaveChangeLoad)
{
    ASSERT_NO_FATAL_FAILURE(Connect(GetParam()));
    const TStepperLines first = Save("first.vox");
    const std::map<int, std::uint32_t> covered = CoveredRegisters();
    for (int reg : GetParam().AmongTheCovered)
        EXPECT_EQ(covered.count(reg), 1u) << reg;
    std::map<int, std::int32_t> motorValues, fileValues;
    for (const auto& [reg, mask] : covered) {
        motorValues[reg] = Motor->Register(reg);
        // One bit of every row's field turned over.
        std::uint32_t flip = 0;
        for (const vx::CParamControl* control : Window->RegisterControls(reg))
            if (!control->GetSaveLine().empty())
                flip |= control->Mask() & (~control->Mask() + 1);
        if (reg == 146 || reg == 150)
            flip = 0;
        fileValues[reg] = static_cast<std::int32_t>(static_cast<std::uint32_t>(motorValues[reg]) ^ flip);
        Report(reg, fileValues[reg]);
    }
    const TStepperLines second = Save("second.vox");
    ASSERT_EQ(second.size(), first.size());
    EXPECT_NE(second, first);
    for (const auto& [reg, value] : motorValues)
        Report(reg, value);
    ASSERT_TRUE(Mismatches().empty()) << testing::PrintToString(Mismatches());

    Load(second);
    ASSERT_TRUE(WaitWritesDone());
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    EXPECT_TRUE(Informed.empty());
    struct TStepperWrite {
        int Reg;
        std::int32_t Value;
    };
    std::vector<TStepperWrite> writes;
    for (const auto& [reg, value] : WritesSince(0))
        writes.push_back({reg, value});
    std::vector<int> expected;
    for (const auto& [reg, mask] : covered)
        if (reg != 37)
            expected.push_back(reg);
    EXPECT_EQ(LoadedRegistersInWriteOrder(writes), expected);
    for (const TStepperWrite& write : writes)
        EXPECT_EQ(StepperNeverWritten.count(write.Reg), 0u) << write.Reg;

    std::vector<std::string> wrong;
    for (const auto& [reg, mask] : covered) {
        const std::uint32_t bits = mask <= 0xFFFF ? mask & 0xFFFF : mask;
        const std::uint32_t held = static_cast<std::uint32_t>(Motor->Register(reg)) & bits;
        const std::uint32_t wanted = static_cast<std::uint32_t>(fileValues[reg]) & bits;
        if (held != wanted)
            wrong.push_back(std::to_string(reg) + ": " + std::to_string(held) + " != " + std::to_string(wanted));
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    EXPECT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 30000)) << testing::PrintToString(Mismatches());
}

INSTANTIATE_TEST_SUITE_P(Steppers, StepperRoundTrip, testing::Values(StepperDul75, StepperDul85),
                         [](const testing::TestParamInfo<TStepperMotor>& info) { return std::string(info.param.Name); });

// The follow-error line of a file is the page row's limit of register 22; the SSI lines of older
// files carry the whole of register 107 under their old captions.
TEST_F(StepperLoad, Dul75FollowErrorAndTheOldSsiCaptions)
{
    ASSERT_NO_FATAL_FAILURE(Connect(StepperDul75));
    const std::int32_t followError = Motor->Register(20);
    Load(FileOf(65, {"Follow error = 500", "Clock frequency (9 = 100 KHz) = 2328",
                     "Number of Data bits (24 = 25 data bit) = 2328"}));
    ASSERT_TRUE(WaitWritesDone());
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    EXPECT_EQ(Motor->Register(22), 500);
    EXPECT_EQ(Motor->Register(20), followError);
    EXPECT_EQ(Motor->Register(107) & 0x7FFF, 2328);
    EXPECT_EQ(EditText(107, "SSI Clock frequency"), "9");
    EXPECT_EQ(EditText(107, "Number of Data bits"), "24");
    EXPECT_EQ(Window->FindControlByRegisterAndCaption(22, "Follow error")->GetValue(), 500);
}

// A Dul75 file fits no Dul85: the box says so and nothing is written.
TEST_F(StepperLoad, Dul75FileIntoTheDul85)
{
    ASSERT_NO_FATAL_FAILURE(Connect(StepperDul75));
    const TStepperLines saved = Save("dul75.vox");
    ASSERT_GE(saved.size(), 3u);
    ASSERT_EQ(saved[2], "[Motor type 65]");
    Close();
    Files.reset();
    Pages.reset();
    Lines.clear();
    Line = nullptr;

    ASSERT_NO_FATAL_FAILURE(Connect(StepperDul85));
    Load(saved);
    Drain();
    EXPECT_EQ(Informed, (std::vector<std::pair<std::string, std::string>>{{Window->MsgText(2074), Window->MsgText(2075)}}));
    EXPECT_NE(Window->MsgText(2074).find("This setup file is not compatible with this motor type."), std::string::npos);
    EXPECT_EQ(Window->MsgText(2075), "Incompatible motor type!");
    EXPECT_FALSE(WaitUntil([&] { return !WritesSince(0).empty(); }, 1500)) << testing::PrintToString(WritesSince(0));
}

// Offline, the Dul75's caption of the zero search input is no Dul85 line.
TEST_F(StepperLoad, Dul85ZeroSearchInputOffline)
{
    SilentOn(1);
    Create();
    Attach();
    Window->StartUp("");
    Window->FormActivate();
    Drain();
    Window->SelectMotorModel(82);
    ASSERT_EQ(Window->FMotorFamily, 17);
    // The family's defaults echoed (the velocity's raw default among them).
    vx::CParamControl* velocity = Window->FindControlByCaption("Max velocity");
    ASSERT_NE(velocity, nullptr);
    ASSERT_TRUE(WaitUntil([&] {
        Drain();
        return velocity->StoredValue() == 10000 && Window->Link()->IsQueueEmpty();
    }, 10000));
    const std::string before = ComboText(132, "Zero search input");
    ASSERT_NE(before, "Input 2");
    struct TZeroSearchCase {
        const char* Line;
        std::string Shown;
    };
    const TZeroSearchCase cases[] = {{"Home input = 2", before}, {"Zero search input = 2", "Input 2"}};
    for (const TZeroSearchCase& c : cases) {
        Load(FileOf(82, {c.Line, "Max velocity = 2000"}));
        EXPECT_TRUE(WaitUntil([&] {
            Drain();
            return velocity->StoredValue() == 2000 && Window->Link()->IsQueueEmpty();
        }, 10000));
        EXPECT_TRUE(Boxes.Shown.empty()) << c.Line << ": " << Boxes.Shown.front().Text;
        EXPECT_EQ(ComboText(132, "Zero search input"), c.Shown) << c.Line;
    }
}

} // namespace
