// The program against a simulated Dul85 on COM1: the switch to its table, the motor's values in
// every control after the 4-byte initial reads, the SSI fields, the status panel, the absolute
// encoder position beside an absolute encoder, the zero search mode, the current rating and the
// error list's help texts.
#include "StepperSessionKit.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>

using namespace vxtest;

namespace {

constexpr int Dul85Serial = 85085;

class Dul85SessionTest : public TStepperSession {
protected:
    void SetUp() override {}

    void SeedMotor(std::int32_t encoderType)
    {
        vxsim::TSimLine& line = MotorOn(1, 17);
        Line = &line;
        Motor = line.Motor();
        const std::map<int, std::int32_t> seeded{
            {151, 82},     {152, Dul85Serial},       {37, 2},      {99, encoderType}, {165, 0x101},  {2, 2},
            {35, 0x0300},  {36, 0x11},          {18, 0x05},   {12, 123456},      {89, 4095},    {81, 2048},
            {107, -1},     {111, 0x0164},       {157, 9000 << 16}};
        for (const auto& [reg, value] : seeded)
            Motor->SetRegister(reg, value);
        Create();
        // The table's controls offline, to learn which registers only Edits show.
        Window->SwitchMotorFamily(17);
        std::set<int> special{1, 2, 24, 25, 35, 36, 37, 99, 142, 146, 150, 151, 152, 165};
        for (const auto& [reg, value] : seeded)
            special.insert(reg);
        SeedEditRegisters(special);
    }

    std::string ComboText(int reg, const char* caption) const
    {
        auto* combo = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByRegisterAndCaption(reg, caption));
        return combo ? combo->ComboBox()->currentText().toStdString() : std::string("(no combo)");
    }
    std::string EditText(int reg, const char* caption) const
    {
        auto* edit = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(reg, caption));
        return edit ? edit->ValueLabel()->text().toStdString() : std::string("(no edit)");
    }
    bool Hidden(const std::string& caption) const
    {
        const std::vector<std::string> hidden = HiddenControls();
        return std::find(hidden.begin(), hidden.end(), caption) != hidden.end();
    }
    void Start()
    {
        Window->show();
        QApplication::processEvents();
        Window->StartUp("");
        ASSERT_TRUE(WaitThrough(Dul85Serial));
        // The motor's own identification rebuilds the table: its controls bound and showing the
        // motor's values.
        const bool shown = WaitUntil(
            [&] { return Window->FModelCode == 82 && !Window->RegisterControls(107).empty() && Mismatches().empty(); },
            30000);
        ASSERT_TRUE(shown) << testing::PrintToString(Mismatches());
    }
};

} // namespace

TEST_F(Dul85SessionTest, TheTableShowsTheMotorsValuesAndTheStatusPanelItsState)
{
    SeedMotor(1);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Window->FMotorFamily, 17);
    EXPECT_EQ(Window->FModelCode, 82);
    EXPECT_EQ(Window->ControlCount(), 187);

    // Register 107 = 0xFFFFFFFF and 111 = 0x0164, field by field.
    EXPECT_EQ(EditText(107, "Number of Data bits"), "31");
    EXPECT_EQ(ComboText(107, "Number of Samples"), "128 Samples");
    EXPECT_EQ(EditText(107, "Clock frequency"), "255");
    EXPECT_EQ(EditText(107, "Max. sample deviation"), "8191");
    EXPECT_EQ(ComboText(107, "Read Retries"), "128 Retries");
    EXPECT_EQ(EditText(111, "Prepare time (Clk to Data)"), "100");
    EXPECT_EQ(ComboText(111, "Data Conversion"), "GRAY");

    EXPECT_EQ(EditText(12, "Actual velocity"), "1234.56");
    Motor->SetRegister(12, -5);
    EXPECT_TRUE(WaitUntil([&] { return EditText(12, "Actual velocity") == "-0.05"; }, 20000))
        << EditText(12, "Actual velocity");

    auto* errors = dynamic_cast<vx::CParamControlBitStrView*>(Window->FindControlByRegisterAndCaption(35, "Error List"));
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->List().Lines(), (std::vector<std::string>{"Encoder lost position", "Encoder reed error"}));
    EXPECT_EQ(errors->List().HelpTexts(),
              (std::vector<std::string>{Window->GetStringTableText(8155), Window->GetStringTableText(8156)}));
    Motor->SetRegister(35, 0x0031);
    ASSERT_TRUE(WaitUntil([&] { return errors->List().LineCount() == 3; }, 20000))
        << testing::PrintToString(errors->List().Lines());
    EXPECT_EQ(errors->List().Lines(), (std::vector<std::string>{"General", "Low bus voltage", "Over voltage"}));
    EXPECT_EQ(errors->List().HelpTexts(), (std::vector<std::string>{"", "", ""}));

    vx::CParamBitLampsBase* inputs = Lamps(18, "Inputs");
    ASSERT_NE(inputs, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText()->text() == "5.00 Volts"; }, 20000))
        << inputs->VoltageText()->text().toStdString();  // 4095 x 5/4095

    EXPECT_FALSE(Hidden("Abs. Encoder position"));  // an incremental encoder
}

TEST_F(Dul85SessionTest, AnAbsoluteEncoderHidesTheAbsEncoderPosition)
{
    SeedMotor(2);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(Window->FEncoderType, 2);
    EXPECT_TRUE(Hidden("Abs. Encoder position"));
    EXPECT_FALSE(Hidden("Encoder position"));
}

TEST_F(Dul85SessionTest, TheZeroSearchModeShowsTheCrawlVelocityAndTheRatingScalesTheCurrents)
{
    SeedMotor(1);
    Motor->SetRegister(157, (4500 << 16) + 48);
    Motor->SetRegister(7, 1533);
    Motor->SetRegister(77, 1533);
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(EditText(7, "Running Current"), "4.50");
    EXPECT_EQ(EditText(77, "Current 1 (T1)"), "4.50");
    EXPECT_EQ(Window->FMaxBusVoltage, 48);

    ASSERT_TRUE(Hidden("Zero search crawl velocity"));
    auto* mode = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByRegisterAndCaption(42, "Zero search mode"));
    ASSERT_NE(mode, nullptr);
    const int sensor2 = mode->ComboBox()->findText("Power up: Sensor type 2");
    ASSERT_GE(sensor2, 0);
    mode->ComboBox()->setCurrentIndex(sensor2);
    emit mode->ComboBox()->activated(sensor2);
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(42) == 14; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return !Hidden("Zero search crawl velocity"); }, 20000));
}

