// The Dul75 family's own rows on a connected motor, offscreen with a recording queue: the
// voltage rows under the analogue input channel, the entry limits and up/down steps of the
// Edits, the bit fields the combos and check boxes write, the actual-mode texts, and the
// output and input lamps of the status panel.
#include "StepperMotorKit.h"

#include "params/ParamBitLampsBase.h"
#include "params/ParamControlBitView.h"
#include "params/ParamControlCheckBoxBit.h"
#include "params/ParamControlCombo.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Test fixture whose helpers address a lamp by its register bit. They search the lamp geometry for
// the position that shows this bit, because bit order and drawing order need not agree.
class Dul75Motor : public TStepperMotor {
protected:
    Dul75Motor() : TStepperMotor(1) {}

    // Clicks the lamp of the bit.
    static void ClickLamp(CParamBitLampsBase& lamps, int bit)
    {
        // Lamps stand ImageWidth + 2 pixels apart, below a text band of TextBand pixels. The extra
        // 3 puts the pointer inside the lamp rather than on its edge.
        const TLampGeometry& g = lamps.Geometry();
        for (int k = 0; k < g.BitWidth; ++k)
            if (g.BitOfLamp(k) == bit) {
                // The move has to come first: LampClick takes no position, so the lamp it acts on
                // is the one the pointer was last moved to.
                lamps.LampMouseMove(QPoint((g.ImageWidth + 2) * k + 3, g.TextBand + 3));
                lamps.LampClick();
                Drain();
                return;
            }
        // A bit without a lamp fails the test without stopping it.
        ADD_FAILURE() << "no lamp for bit " << bit;
    }

    // The colour at the middle of the lamp of the bit as drawn.
    static QColor LampCentre(const CParamBitLampsBase& lamps, int bit)
    {
        // The middle is taken half an image width across and half an image width down from the
        // text band, so the lamp is treated as square.
        const TLampGeometry& g = lamps.Geometry();
        const QImage picture = lamps.Image()->pixmap().toImage();
        for (int k = 0; k < g.BitWidth; ++k)
            if (g.BitOfLamp(k) == bit)
                return picture.pixelColor((g.ImageWidth + 2) * k + g.ImageWidth / 2, g.TextBand + g.ImageWidth / 2);
        // With no lamp for the bit the result is an invalid colour, which equals another invalid
        // colour but no drawn one.
        return QColor();
    }

    // The dark pixels of the number above the lamp of the bit: more of them when it is bold.
    static int NumberInk(const CParamBitLampsBase& lamps, int bit)
    {
        // The scan covers the lamp's column including the 2-pixel gap, and stops at the picture's
        // right edge because the gap of the last column may lie outside. Each pixel with a
        // lightness below 128 adds one.
        const TLampGeometry& g = lamps.Geometry();
        const QImage picture = lamps.Image()->pixmap().toImage();
        int ink = 0;
        for (int k = 0; k < g.BitWidth; ++k)
            if (g.BitOfLamp(k) == bit)
                for (int x = (g.ImageWidth + 2) * k; x < (g.ImageWidth + 2) * (k + 1) && x < picture.width(); ++x)
                    for (int y = 0; y < g.TextBand; ++y)
                        ink += picture.pixelColor(x, y).lightness() < 128;
        return ink;
    }
};

} // namespace

TEST_F(Dul75Motor, TheVoltageRowsFollowTheAnalogueInputChannel)
{
    CParamControlEdit* acceptance = Edit(139, "Acceptance voltage");
    CParamControlEdit* save = Edit(141, "Save voltage");
    ASSERT_TRUE(acceptance && save);
    // 1000 units are 4.883 V at 5/1024 V and 4.888 V at 5/1023 V, so the second decimal tells the
    // two scales apart.
    Report(139, 1000);
    EXPECT_EQ(Shown(139, "Acceptance voltage"), "4.88");  // 5/1024 V until the channel is known
    Report(142, 1);
    EXPECT_EQ(Shown(139, "Acceptance voltage"), "4.89");  // 5/1023 V

    // 1000 units would be 108.9 V on the bus scale. The row shows its upper limit instead, 440 *
    // 111.4 / 1023 = 47.91, and capping the display must not write to the motor.
    Report(141, 1000);
    Queue.Take();
    Report(142, 12);  // bus voltage: 111.4/1023 V, at most 440 units
    EXPECT_EQ(Shown(141, "Save voltage"), "47.91");
    EXPECT_TRUE(WrittenTo(141).empty());
    // 48 V would be 440.8 units, just above the limit of 440, so the entry is refused and nothing
    // is sent.
    EXPECT_EQ(Enter(*save, "48"), Refused(2006, "47.9"));
    EXPECT_TRUE(WrittenTo(141).empty());
    // 0.01 V is about a tenth of a unit, yet 1 is written: a positive entry this small does not
    // become 0.
    Enter(*save, "0.01");
    EXPECT_EQ(WrittenTo(141), std::vector<int>{1});

    Report(141, 440);
    Queue.Take();
    save->Step(true);
    Drain();
    EXPECT_EQ(WrittenTo(141), std::vector<int>{440});  // the buttons keep to what the entry takes
    // Back on the 5/1023 V scale the limit is 1023 units again. One step from 440 gives 461, and
    // those 21 units are about 0.1 V.
    Report(142, 1);
    Report(141, 440);
    Queue.Take();
    save->Step(true);
    Drain();
    EXPECT_EQ(WrittenTo(141), std::vector<int>{461});
    // A full step of 21 units from 1020 would pass the end of the range, so it stops at 1023.
    Report(141, 1020);
    Queue.Take();
    save->Step(true);
    Drain();
    EXPECT_EQ(WrittenTo(141), std::vector<int>{1023});
}

TEST_F(Dul75Motor, TheEntriesAndButtonsOfTheEditsKeepToTheirRows)
{
    // Each case gives caption, register, reported value, typed text, button direction, message
    // number, limit named in the message, and value written. A null text means a button press,
    // with true for up; -1 means no message and nullopt no write. Entries above the range are
    // refused with 2006 and write nothing, while those below it get 2005 and still write the lower
    // limit, such as 42 for a current of 0.1. Current steps are uneven in units (42, 86, 128) and
    // stop at 42 and 511.
    const TEditCase cases[] = {
        {"Max velocity", 5, 0, "1024", false, 2006, "1023.0", std::nullopt},
        {"Max velocity", 5, 100, "0", false, -1, "", 0},
        {"Running Current", 7, 100, "0.1", false, 2005, "0.2", 42},
        {"Zero search velocity", 40, 100, "0", false, 2004, nullptr, std::nullopt},
        {"In position window", 33, 100, "0", false, -1, "", 0},
        {"Running Current", 7, 42, nullptr, true, -1, "", 86},
        {"Running Current", 7, 86, nullptr, true, -1, "", 128},
        {"Running Current", 7, 86, nullptr, false, -1, "", 42},
        {"Running Current", 7, 511, nullptr, true, -1, "", 511},
        {"Running Current", 7, 42, nullptr, false, -1, "", 42},
        {"Position 1 (P1)", 49, 0, "-2147483648", false, 2005, "-2147483647.0", -2147483647},
        {"Position 1 (P1)", 49, 0, "2147483648", false, 2006, "2147483647.0", std::nullopt},
        {"Velocity 1 (V1)", 65, 0, "1024", false, 2006, "1023.0", std::nullopt},
        {"Current 1 (T1)", 77, 100, "3.5", false, 2006, "3.0", std::nullopt},
        {"Acceptance Count", 140, 100, "65535", false, -1, "", 65535},
    };
    for (const TEditCase& c : cases)
        Try(c);
    // A signed 16-bit reading of 40000 would show -25536, so this row has to take its register as
    // unsigned.
    Report(140, 40000);
    EXPECT_EQ(Shown(140, "Acceptance Count"), "40000");
}

TEST_F(Dul75Motor, TheBitFieldRowsKeepTheOtherBitsOfTheirRegister)
{
    // The low byte is filled with ones so that a write which loses neighbouring bits shows up.
    // Choosing index 1 adds just 0x0400.
    Report(125, 0x00FF);
    Queue.Take();
    auto* type = dynamic_cast<CParamControlCombo*>(Find(125, "IO3 Type"));
    ASSERT_NE(type, nullptr);
    type->ComboBox()->setCurrentIndex(1);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the test emits it
    // itself.
    emit type->ComboBox()->activated(1);
    Drain();
    EXPECT_EQ(WrittenTo(125), std::vector<int>{0x04FF});

    // The three edits of register 107 build on each other: the check box adds 0x8000, the data
    // bits turn 0x18 (24) into 0x1F (31), and the clock turns the 0xA in bits 8 to 11 into 0xC
    // (12). Each result is reported back before the next edit, so that the merge starts from it.
    Report(107, 0x0A18);
    Queue.Take();
    auto* disable = dynamic_cast<CParamControlCheckBoxBit*>(Find(107, "Disable interrupt when reading SSI"));
    ASSERT_NE(disable, nullptr);
    disable->CheckBox()->click();
    Drain();
    EXPECT_EQ(WrittenTo(107), std::vector<int>{0x8A18});

    Report(107, 0x8A18);
    Queue.Take();
    Enter(*Edit(107, "Number of Data bits"), "31");
    EXPECT_EQ(WrittenTo(107), std::vector<int>{0x8A1F});
    Report(107, 0x8A1F);
    Queue.Take();
    Enter(*Edit(107, "SSI Clock frequency"), "12");
    EXPECT_EQ(WrittenTo(107), std::vector<int>{0x8C1F});
}

// Register 107 is a 16-bit register although its check box holds the whole value: read and
// written two bytes wide, so the next register never enters its upper half.
TEST_F(Dul75Motor, TheWholeRegisterCheckBoxLeavesRegister107SixteenBitsWide)
{
    Window->QueueInitialReads();
    std::vector<int> widths;
    for (const TQueueCall& call : Queue.Take())
        if (call.Op == "read" && call.Reg == 107)
            widths.push_back(call.Width);
    // Comparing the whole list also proves that the register is read once, not just that its width
    // is right.
    EXPECT_EQ(widths, std::vector<int>{2});

    Report(107, 0x0A18);
    Queue.Take();
    auto* disable = dynamic_cast<CParamControlCheckBoxBit*>(Find(107, "Disable interrupt when reading SSI"));
    ASSERT_NE(disable, nullptr);
    disable->CheckBox()->click();
    Drain();
    const std::vector<TQueueCall> writes = Queue.Of("write");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].Width, 2);
}

TEST_F(Dul75Motor, TheActualModeNamesTheModesItKnowsAndCallsTheRestPassive)
{
    auto* mode = dynamic_cast<CParamControlBitView*>(Find(2, "Actual mode"));
    ASSERT_NE(mode, nullptr);
    const std::pair<int, const char*> named[] = {
        {0, "Passive"}, {1, "Velocity"}, {2, "Position"}, {3, "Gear"},
        {11, "Stop"}, {13, "Input search 1"}, {14, "Input search 2"}, {15, "Safe mode"},
    };
    for (const auto& [value, text] : named) {
        Report(2, value);
        EXPECT_EQ(mode->ValueLabel()->text().trimmed().toStdString(), text) << value;
    }
    // Values above 15 check that the fifth bit counts: cut to four bits, 17 would read as Velocity
    // and 27 as Stop. 12 lies between named modes and is covered here too.
    for (int value = 4; value <= 31; ++value) {
        if (value == 11 || (value >= 13 && value <= 15))
            continue;
        Report(2, value);
        EXPECT_EQ(mode->ValueLabel()->text().trimmed().toStdString(), "Passive") << value;
    }
}

TEST_F(Dul75Motor, AnOutputLampSendsTheOutputCommandAndLightsOnlyWhenRegister19ComesBack)
{
    auto* outputs = dynamic_cast<CParamBitLampsBase*>(Find(19, "Outputs"));
    ASSERT_NE(outputs, nullptr);
    Report(19, 0);
    Queue.Take();
    ClickLamp(*outputs, 0);
    // An unlit lamp sends its bit in the first operand, a lit one in the second, as the second
    // click below shows.
    EXPECT_EQ(Queue.Of("zekcommand"), (std::vector<TQueueCall>{{"zekcommand", 5, 0x01, 0}}));
    // Lamp 1 is off as well, so equal colours show that the click alone has not lit lamp 0.
    const QColor unlit = LampCentre(*outputs, 0);
    EXPECT_EQ(unlit, LampCentre(*outputs, 1));
    Report(19, 1);
    const QColor lit = LampCentre(*outputs, 0);
    const int half = outputs->Geometry().ImageWidth / 2;
    EXPECT_EQ(lit, Window->ilLampsList.Image(2).toImage().pixelColor(half, half)) << "the lit output lamp";
    EXPECT_NE(lit, unlit);
    EXPECT_EQ(LampCentre(*outputs, 1), unlit);
    Queue.Take();
    ClickLamp(*outputs, 0);
    EXPECT_EQ(Queue.Of("zekcommand"), (std::vector<TQueueCall>{{"zekcommand", 5, 0, 0x01}}));
}

TEST_F(Dul75Motor, AClickOnAnInputLampMovesTheVoltageReadsToThatInput)
{
    auto* inputs = dynamic_cast<CParamBitLampsBase*>(Find(18, "Inputs"));
    ASSERT_NE(inputs, nullptr);
    // At 5/1023 V a unit, 1023 is 5.00 V and 512 is 2.50 V.
    Report(89, 1023);
    Report(81, 512);
    Report(18, 0x05);  // the lamps redraw at each cyclic read of their own register
    EXPECT_EQ(inputs->VoltageText()->text(), "5.00 Volts");
    EXPECT_EQ(inputs->VoltageText2()->text(), "2.50 Volts");
    Queue.Take();
    // Bits 0 and 2 are on both before and after the click, so a change in ink comes from the
    // selection and not from the lamp state.
    const int plainInk = NumberInk(*inputs, 2);
    const int boldInk = NumberInk(*inputs, 0);

    ClickLamp(*inputs, 2);  // input 3
    EXPECT_EQ(inputs->SelectedLamp(), 2);
    EXPECT_GT(NumberInk(*inputs, 2), plainInk) << "the 3 drawn bold";
    EXPECT_LT(NumberInk(*inputs, 0), boldInk) << "the 1 drawn plain again";
    // Each entry pairs the new register with the one it replaces in the cyclic reads. Bit 2 lies
    // two registers after bit 0 in both banks: 89 becomes 91 and 81 becomes 83.
    std::vector<std::pair<int, int>> moved;
    for (const TQueueCall& call : Queue.Take())
        if (call.Op == "poll")
            moved.emplace_back(call.Reg, call.Replace);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{91, 89}, {83, 81}}));
    Report(91, 205);
    Report(83, 410);
    Report(18, 0x05);
    EXPECT_EQ(inputs->VoltageText()->text(), "1.00 Volts");
    EXPECT_EQ(inputs->VoltageText2()->text(), "2.00 Volts");

    // Clicking the lamp that is already selected must queue nothing at all.
    ClickLamp(*inputs, 2);
    EXPECT_TRUE(Queue.Take().empty());
}
