// The register value dispatch: the controls of the register, then the side effects per
// family, against a recording queue and recording peers.
#include "MainWindowTestKit.h"

#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace vx;
using namespace vxtest;

namespace {

// Each test feeds register values through Report as if the motor had sent them, then looks at the
// window's fields, its controls and the recording peers.
class Dispatch : public TWindowFixture {
protected:
    // Clears the records of the switch itself, so that the tests count from zero. Values the
    // window remembers from earlier reports are not reset here.
    void Start(int family)
    {
        Switch(family);
        Queue.Take();
        Boxes.Shown.clear();
        Scope.Modes.clear();
    }
};

} // namespace

TEST_F(Dispatch, LoadScalesDivideByTheReportedValueAndTakeZeroAs2000)
{
    Start(0);
    CParamControl* scaled = Find(16, "Scaled");
    // The scale is 100 divided by the report: 50 gives 2.0 and 400 gives 0.25. Zero would divide
    // by zero and is taken as 2000, giving 0.05.
    for (const auto& [value, scale] : {std::pair{50, 2.0}, std::pair{0, 0.05}, std::pair{400, 0.25}}) {
        Report(17, value);
        EXPECT_DOUBLE_EQ(scaled->GetScale(), scale) << value;
    }
}

TEST_F(Dispatch, TheGearRegistersFeedTheWarnings)
{
    Start(0);
    const int before = Display.Warnings;
    Report(14, 0x1FFFF);
    Report(15, 0xFFFF);
    // Both reports have 0xFFFF as low word, but the numerator is signed and reads as -1 while the
    // denominator is unsigned and reads as 65535. Each report refreshes the warnings once.
    EXPECT_EQ(Window->FGearNumerator, -1);
    EXPECT_EQ(Window->FGearDenominator, 65535);
    EXPECT_EQ(Display.Warnings, before + 2);
}

// The low word, 2, is the mode for the peers, while the controls keep the whole 0x00010002.
// Passing the full value on would give the scope a mode it cannot match.
TEST_F(Dispatch, ABigServoModeWordIsTakenAsItsLowWordByScopeAndFilterSelector)
{
    Start(14);
    Report(2, 0x00010002);
    EXPECT_EQ(Scope.Modes, std::vector<int>{2});
    EXPECT_EQ(Filter.Modes.back(), 2);
    for (const CParamControl* control : Window->RegisterControls(2))
        EXPECT_EQ(control->StoredValue(), 0x00010002);
    EXPECT_TRUE(Window->btnStartStop->isEnabled());
}

// Going from mode 13 to 0 puts a read of 162 ahead of the reads of 5, 7 and 3. The second report
// of 0 is no change of mode and queues no reads.
TEST_F(Dispatch, LeavingASearchModeReadsTheZeroSearchRegisterOnce)
{
    Start(0);
    Report(2, 13);
    Queue.Take();
    Scope.Modes.clear();
    const int stops = Display.TestRunStops;
    Report(2, 0);
    EXPECT_EQ(Queue.Take(), (std::vector<TQueueCall>{{"read", 162, 0, 2, -1, 255}, {"read", 5, 0, 2, -1, 255},
                                                     {"read", 7, 0, 2, -1, 255}, {"read", 3, 0, 4, -1, 255}}));
    EXPECT_FALSE(Window->btnStartStop->isEnabled());
    EXPECT_EQ(Display.TestRunStops, stops + 1);
    // The same mode again queues nothing; the scope is told both times.
    Report(2, 0);
    EXPECT_TRUE(Queue.Take().empty());
    EXPECT_EQ(Scope.Modes, (std::vector<int>{0, 0}));
}

TEST_F(Dispatch, TheRotaryTableClearIsWrittenOnceAndItsBoxShownOnce)
{
    for (const int family : {6, 14}) {
        SCOPED_TRACE(family);
        Window->SwitchMotorFamily(-1);
        Start(family);
        Report(39, 0x01000000);
        EXPECT_TRUE(Window->FRotaryTableActive);
        EXPECT_FALSE(dynamic_cast<CParamControlEdit*>(Find(28, "Position/Rot. table -Min."))->Entry()->isEnabled());
        EXPECT_EQ(Find(25, "Rotary position")->Visibility(), 0x1FFFFFFFu);
        Queue.Take();
        // The motor reports the table off twice; the second arrives while the box is open.
        Boxes.WhileOpen = [this] { Report(39, 0); };
        // The report nested in the box comes while this one is still being handled. The table must
        // already be marked as off by then, or registers 28 and 30 would be zeroed again and a
        // second box would open on top.
        Report(39, 0);
        EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 28, 0, 4, 0, 255}, {"write", 30, 0, 4, 0, 255}}));
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Icon, TBoxIcon::Warning);
        EXPECT_FALSE(Window->FRotaryTableActive);
        EXPECT_EQ(Find(25, "Rotary position")->Visibility(), 0u);
        EXPECT_EQ(Find(30, "Position/Rot. table -Max.")->StoredValue(), 0);
        // A further report with the bits off changes nothing but the rows.
        Queue.Take();
        Report(39, 0);
        EXPECT_TRUE(Queue.Of("write").empty());
        EXPECT_EQ(Boxes.Shown.size(), 1u);
    }
}

TEST_F(Dispatch, TheZeroSearchNoticeComesOncePerValueAndNeverStacks)
{
    // Family 94 has no table of its own here and borrows that of family 6.
    Tables[94] = Tables[6];
    for (const int family : {14, 6, 94}) {
        SCOPED_TRACE(family);
        Start(family);
        // The window remembers the last value noticed: each family takes values of its own.
        const int first = 5 + family, second = 6 + family;
        Queue.AbsEncoderFitted = true;
        Window->FPowerUpHoming = 3;
        Boxes.WhileOpen = [this, first, second] { Report(42, first); Report(42, second); };
        // While the box for the first value is open, both values arrive again and open nothing.
        // The second value is not remembered as noticed by that, so its own report further down
        // still brings a box.
        Report(42, first);
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Caption, "Information");
        EXPECT_EQ(Window->FPowerUpHoming, 3);
        Report(42, first);
        EXPECT_EQ(Boxes.Shown.size(), 1u);
        Report(42, second);
        EXPECT_EQ(Boxes.Shown.size(), 2u);
        Queue.AbsEncoderFitted = false;
        // Without an absolute encoder the same register sets the power-up homing, cut to its low
        // word: 0x12345 becomes 0x2345. With the encoder fitted the field kept its 3.
        Report(42, 0x12345);
        EXPECT_EQ(Window->FPowerUpHoming, 0x2345);
        Boxes.WhileOpen = nullptr;
    }
}

TEST_F(Dispatch, AnOldBootLoaderIsReportedOnce)
{
    Start(14);
    // Boot version 1.04 in the old layout (major from bit 4), hardware 7.
    const std::int32_t value = (0x14 << 16) | 7;
    // The same report arrives again while the box is open, so the notice has to be marked as given
    // before the box is shown.
    Boxes.WhileOpen = [this, value] { Report(205, value); };
    Report(205, value);
    Report(205, value);
    EXPECT_EQ(Window->FBootVersion, 0x14);
    EXPECT_EQ(Window->FHardwareVersion, 7);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    Report(205, (0x15 << 16) | 7);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

// Sample time is the divider times 1.300049 ms, with 0 taken as 1. The velocity limit grows with
// the divider and the acceleration limit with its square: 4 gives 4 and 16. The case of 70000
// shows that the divider is not cut to 16 bits, since 70000 squared is 4.9e9.
TEST_F(Dispatch, TheSampleTimeDivider)
{
    struct TCase {
        int Family;
        std::int32_t Divider;
        double SampleTime;
        int Item;
        double VelocityLimit, AccelerationLimit;
    };
    const TCase cases[] = {
        {14, 0, 1.300049e-3, 0, 1, 1},
        {14, 2, 2.600098e-3, 1, 2, 4},
        {14, 4, 5.200196e-3, 1, 4, 16},
        {14, 70000, 70000 * 1.300049e-3, 1, 70000, 4.9e9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Divider);
        Start(c.Family);
        Report(157, c.Divider);
        EXPECT_NEAR(Window->FSampleTime, c.SampleTime, 1e-12);
        EXPECT_EQ(Filter.Dividers.ItemIndex, c.Item);
        EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(5, "Max velocity"))->LimitFactor(), c.VelocityLimit);
        EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(6, "Acceleration"))->LimitFactor(), c.AccelerationLimit);
    }
}

TEST_F(Dispatch, TheCycleTimeChoosesTheBasePeriodAndKeepsTheDivider)
{
    Start(6);
    Report(157, 2);
    // The value 0x2000 selects a base of 1 ms, so divider 2 gives 2 ms; a value of 0 selects
    // 1.300049 ms. The divider has to be remembered from register 157, as this report does not
    // carry it.
    Report(236, 0x2000);
    EXPECT_EQ(Filter.Dividers.Items, (std::vector<std::string>{"1.0 ms", "2.0 ms"}));
    EXPECT_EQ(Filter.Dividers.ItemIndex, 1);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, 0.002);
    EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(6, "Acceleration"))->LimitFactor(), 4);
    // The selection of the list plays no part: the divider stays as register 157 gave it.
    Filter.Dividers.ItemIndex = -1;
    Report(236, 0);
    EXPECT_EQ(Filter.Dividers.Items, (std::vector<std::string>{"1.3 ms", "2.6 ms"}));
    EXPECT_EQ(Filter.Dividers.ItemIndex, -1);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, 2 * 1.300049e-3);
    EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(6, "Acceleration"))->LimitFactor(), 4);
    // A divider the two items cannot hold, on the family that once kept its old sample time.
    Window->SwitchMotorFamily(14);
    Drain();
    // Divider 5 at 1 ms gives 5 ms and the limit factors 5 and 25. Reading it back from a list of
    // two items would lose it.
    Report(157, 5);
    Report(236, 0x2000);
    EXPECT_DOUBLE_EQ(Window->FSampleTime, 0.005);
    EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(5, "Max velocity"))->LimitFactor(), 5);
    EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(6, "Acceleration"))->LimitFactor(), 25);
}

// The families without a table of their own here share the rule: 157 before 236, as the initial
// reads bring them, gives divider x base period whatever the variant.
TEST_F(Dispatch, EveryBigServoVariantKeepsTheDividerAcrossTheBasePeriod)
{
    for (const int family : {22, 38, 102, 110, 118, 126, 70, 86, 94}) {
        SCOPED_TRACE(family);
        Tables[family] = Tables[14];
        Start(family);
        Report(157, 2);
        Report(236, 0x2000);
        EXPECT_DOUBLE_EQ(Window->FSampleTime, 0.002);
        Report(236, 0);
        EXPECT_DOUBLE_EQ(Window->FSampleTime, 2 * 1.300049e-3);
        EXPECT_DOUBLE_EQ(dynamic_cast<CParamControlEdit*>(Find(6, "Acceleration"))->LimitFactor(), 4);
        // Puts the divider back to 1, so the next family's 2 is a change and not a value left over
        // from this round.
        Report(157, 1);
    }
}

// Every big servo has the status rows the data logger reads: its serial number offers the logger.
TEST_F(Dispatch, ABigServoSerialNumberOffersTheDataLogger)
{
    for (const int family : {22, 38, 6, 14, 102}) {
        SCOPED_TRACE(family);
        Tables[family] = Tables[14];
        Start(family);
        // Hidden by hand first, so the visible state checked below can come from nothing but the
        // serial number.
        Window->StartcsvLog1->setVisible(false);
        Report(204, 4711);
        EXPECT_EQ(Window->FSerialNumber, 4711);
        EXPECT_TRUE(Window->StartcsvLog1->isVisible());
    }
}

TEST_F(Dispatch, TheAbsoluteEncoderOffsetLabels)
{
    Start(14);
    Report(225, 0);
    EXPECT_EQ(Window->Label64->text(), "2048");
    EXPECT_EQ(Window->Label65->text(), "2048");
    // 81920 / 8192 = 10 steps, added to 2048 for one label and taken from it for the other: 2058
    // and 2038.
    Report(225, 8192 * 10);
    EXPECT_EQ(Window->Label59->text(), "81920");
    EXPECT_EQ(Window->Label64->text(), "2058");
    EXPECT_EQ(Window->Label65->text(), "2038");
    // A marker text: it survives if the repeated value does not rewrite the labels.
    Window->Label64->setText("kept");
    Report(225, 8192 * 10);
    EXPECT_EQ(Window->Label64->text(), "kept");
}

TEST_F(Dispatch, TheEncoderGaugeTurnsRedOnlyAtACrossing)
{
    Start(14);
    Queue.AbsEncoderFitted = true;
    Window->CGauge1.SetRange(-1000, 1000);
    Report(226, 0);
    EXPECT_EQ(Window->CGauge1.Colour(), TEncoderGauge::Highlight);
    Report(226, 900);
    EXPECT_EQ(Window->CGauge1.Colour(), TEncoderGauge::Red);
    EXPECT_EQ(Window->Label56->text(), "900");
    // Beyond the range of 1000, the progress stops at its end.
    Report(226, 5000);
    EXPECT_EQ(Window->CGauge1.Progress(), 1000);
    Report(226, -700);
    EXPECT_EQ(Window->CGauge1.Colour(), TEncoderGauge::Highlight);
}

TEST_F(Dispatch, AStepperInputChannelAt12ScalesAndLimitsTheDisplayOnly)
{
    Start(1);
    Report(139, 500);
    Report(142, 12);
    auto* input = dynamic_cast<CParamControlEdit*>(Find(139, "Input 1"));
    EXPECT_DOUBLE_EQ(input->GetScale(), 0.10889540566959924);
    EXPECT_DOUBLE_EQ(input->LimitFactor(), 0.43010752688172044);
    // The 500 reported earlier is limited to 440, which is 1023 x 0.43010752688172044. Channel 0
    // goes back to the scale 5 / 1023. No write may result, as the motor's own value is not meant
    // to change.
    EXPECT_EQ(input->StoredValue(), 440);
    EXPECT_TRUE(Queue.Of("write").empty());
    Report(142, 0);
    EXPECT_DOUBLE_EQ(input->GetScale(), 0.004887585532746823);
}

TEST_F(Dispatch, TheSessionTokenResynchronisesOnlyWithAnEmptyRing)
{
    Start(1);
    Window->SetRandomSource([] { return 41u; });
    Window->QueueInitialReads();
    // The token is the random number plus one: 41 gives 42, and later 99 gives 100.
    ASSERT_EQ(Window->FSessionToken, 42);
    Queue.Take();
    // The low word alone is compared, so 0x10000 | 42 still matches. A 7 does not match, but while
    // the ring holds requests it is ignored; with the ring empty a new token is drawn and written,
    // and the unsaved mark is dropped.
    Report(160, 0x10000 | 42);
    EXPECT_TRUE(Queue.Take().empty());
    Queue.QueueEmpty = false;
    Report(160, 7);
    EXPECT_TRUE(Queue.Take().empty());
    Queue.QueueEmpty = true;
    Window->FUnsavedInMotor = true;
    Window->SetRandomSource([] { return 99u; });
    Report(160, 7);
    EXPECT_EQ(Window->FSessionToken, 100);
    EXPECT_FALSE(Window->FUnsavedInMotor);
    EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 160, 100, 2, 0, 255}}));
}

// The table is that of family 14, whose reports would set the sample time, the rotary table state
// and the serial number. Under family 54 the same values stop at the controls: the serial number
// stays -1 and nothing is queued.
TEST_F(Dispatch, AFamily54MotorUpdatesItsControlsAndNothingElse)
{
    Tables[54] = Tables[14];
    Start(54);
    Report(157, 4);
    Report(39, 0x01000000);
    Report(204, 1234);
    EXPECT_FALSE(Window->FRotaryTableActive);
    EXPECT_EQ(Window->FSerialNumber, -1);
    EXPECT_TRUE(Queue.Take().empty());
    EXPECT_EQ(Find(39, "Table mode")->StoredValue(), 0x01000000);
}
