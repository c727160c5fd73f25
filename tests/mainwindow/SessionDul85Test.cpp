// The program against a simulated Dul85 on COM1: the switch to its table, the motor's values in
// every control after the 4-byte initial reads, the SSI fields, the status panel, the absolute
// encoder position beside each encoder, the zero search mode, the current rating, the error
// list's help texts and the save in motor behind an Ethernet module.
#include "StepperSessionKit.h"
#include "SimModules.h"
#include "SimProgramModule.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlCombo.h"
#include "params/Form1.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <atomic>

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
        // The window reads the motor's program at the connect; a motor that does not answer
        // would be lost and found again meanwhile.
        Program = vxsim::TSimProgramModule::Install(*Motor, 17);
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

    bool Hidden(const std::string& caption) const
    {
        const std::vector<std::string> hidden = HiddenControls();
        return std::find(hidden.begin(), hidden.end(), caption) != hidden.end();
    }
    bool Shown(int reg, const char* caption) const
    {
        vx::CParamControl* control = Window->FindControlByRegisterAndCaption(reg, caption);
        return control && ControlShown(*control);
    }
    void Choose(vx::CParamControlCombo& combo, const char* item)
    {
        const int index = combo.ComboBox()->findText(item);
        ASSERT_GE(index, 0) << item;
        combo.ComboBox()->setCurrentIndex(index);
        emit combo.ComboBox()->activated(index);
    }
    // The pointer over line `line` of the error list: the pop-up's text, or "(none)" while it
    // stays hidden.
    static std::string PopupOver(vx::CParamControlBitStrView& errors, int line)
    {
        errors.MemoMouseLeave();
        errors.MemoMouseEnter();
        const int height = errors.Memo()->LineHeight();
        errors.MemoMouseMove(QPoint(5, 5 + line * height + height / 2), QPoint(700, 300));
        return errors.Popup()->isVisible() ? errors.Popup()->Label1->text().toStdString() : std::string("(none)");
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

    std::shared_ptr<vxsim::TSimProgramModule> Program;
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
    const std::string lost = Window->GetStringTableText(8155);
    const std::string reed = Window->GetStringTableText(8156);
    ASSERT_FALSE(lost.empty());
    ASSERT_FALSE(reed.empty());
    EXPECT_EQ(errors->List().HelpTexts(), (std::vector<std::string>{lost, reed}));
    EXPECT_EQ(PopupOver(*errors, 0), lost);
    EXPECT_EQ(PopupOver(*errors, 1), reed);
    Motor->SetRegister(35, 0x0031);
    ASSERT_TRUE(WaitUntil([&] { return errors->List().LineCount() == 3; }, 20000))
        << testing::PrintToString(errors->List().Lines());
    EXPECT_EQ(errors->List().Lines(), (std::vector<std::string>{"General", "Low bus voltage", "Over voltage"}));
    EXPECT_EQ(errors->List().HelpTexts(), (std::vector<std::string>{"", "", ""}));
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(PopupOver(*errors, line), "(none)") << "line " << line;
    errors->MemoMouseLeave();

    vx::CParamBitLampsBase* inputs = Lamps(18, "Inputs");
    ASSERT_NE(inputs, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return inputs->VoltageText()->text() == "5.00 Volts"; }, 20000))
        << inputs->VoltageText()->text().toStdString();  // 4095 x 5/4095

    EXPECT_FALSE(Hidden("Abs. Encoder position"));  // an incremental encoder
}

// The absolute multiturn encoder shows its position on a tab of its own; without an encoder the
// encoder rows go with it.
TEST_F(Dul85SessionTest, TheAbsEncoderPositionStandsBesideAnIncrementalEncoderOnly)
{
    for (const std::int32_t encoder : {2, 0}) {
        SCOPED_TRACE("encoder type " + std::to_string(encoder));
        SeedMotor(encoder);
        ASSERT_NO_FATAL_FAILURE(Start());
        EXPECT_EQ(Window->FEncoderType, encoder);
        EXPECT_FALSE(Shown(46, "Abs. Encoder position"));
        EXPECT_TRUE(Shown(10, "Actual position"));
        for (const auto& [reg, caption] : {std::pair{16, "Encoder position"}, std::pair{20, "Follow error"},
                                           std::pair{25, "In phys position"}})
            EXPECT_EQ(Shown(reg, caption), encoder != 0) << caption;
        Close();
        Lines.clear();
    }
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

    // 9 A RMS lies above the rating.
    auto* running = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(7, "Running Current"));
    ASSERT_NE(running, nullptr);
    std::size_t from = Line->Frames().size();
    running->Entry()->setText("9");
    PressKey(running->Entry(), Qt::Key_Return);
    Drain();

    ASSERT_TRUE(Hidden("Zero search crawl velocity"));
    auto* mode = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByRegisterAndCaption(42, "Zero search mode"));
    ASSERT_NE(mode, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose(*mode, "Power up: Sensor type 2"));
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(42) == 14; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return !Hidden("Zero search crawl velocity"); }, 20000));
    ASSERT_NO_FATAL_FAILURE(Choose(*mode, "Disabled"));
    ASSERT_TRUE(WaitUntil([&] { return Motor->Register(42) == 0; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return Hidden("Zero search crawl velocity"); }, 20000));

    const auto writes = WritesSince(from);
    EXPECT_EQ(std::count_if(writes.begin(), writes.end(), [](const auto& w) { return w.first == 7; }), 0)
        << testing::PrintToString(writes);
    EXPECT_EQ(Motor->Register(7), 1533);
}

// Behind an Ethernet module the save waits for the motor to stand still: for the velocity and
// the mode of its status rows to come back as 0.
TEST_F(Dul85SessionTest, SaveInMotorBehindTheEthernetModuleWaitsForStandstill)
{
    SeedMotor(1);
    const auto module = vxsim::TSimModule::Fit(*Motor, 52, 17);
    std::atomic<bool> turning{true};
    // The motor keeps its velocity mode for a while after the save's passive mode.
    Motor->AddWriteHook([&turning](vxsim::TSimMotor& motor, int reg, std::int64_t) {
        if (reg == 2 && turning)
            motor.LockedSetRegister(2, 1);
        return true;
    });
    Motor->SetRegister(12, 500);
    Motor->SetRegister(2, 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == 52; }, 20000)) << Window->FModuleType;

    constexpr std::int32_t SaveInFlash = 272;  // the module's command register
    auto saves = [&] {
        const std::vector<std::int32_t> writes = module->CommandRegisterWrites();
        return std::count(writes.begin(), writes.end(), SaveInFlash);
    };
    bool waited = false;
    std::ptrdiff_t savesWhileTurning = -1;
    QTimer::singleShot(3000, Window.get(), [&] {
        waited = true;
        savesWhileTurning = saves();
        turning = false;
        Motor->SetRegister(12, 0);
        Motor->SetRegister(2, 0);
    });
    Window->Saveinmotor1Click();
    EXPECT_TRUE(waited) << "the save went on while the motor turned";
    EXPECT_EQ(savesWhileTurning, 0);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_TRUE(WaitUntil([&] { return saves() == 1; }, 20000))
        << testing::PrintToString(module->CommandRegisterWrites());
}

