// The Dul85 family's rows on a connected motor, offscreen with a recording queue: the entry
// limits and up/down steps of its 32-bit Edits, the fields its check box and combos write, the
// crawl velocity that follows the zero search mode, the current scale the motor reports, the
// widths of the initial reads and the help texts of the error list.
#include "StepperMotorKit.h"

#include "params/ExpandCollapseState.h"
#include "params/ParamControlBitStrView.h"
#include "params/ParamControlCheckBox.h"
#include "tables/ProgramStrings.h"
#include "params/ParamControlCombo.h"

#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Puts the window on family 17 with the state of a connected motor, so the tests below see the
// rows without the offline conditions.
class Dul85Motor : public TStepperMotor {
protected:
    Dul85Motor() : TStepperMotor(17)
    {
        Window->FOnline = true;  // a motor without encoder or module: no offline mask bits
        Window->FEncoderType = 0;
        // The help texts come from the program's real string table, so the error list test
        // compares actual strings and not placeholders.
        Window->SetTextSources({}, [](int id) { return std::string(ProgramString(id)); });
    }

    // Picks an item as a user would. Each ASSERT leaves just this helper and not the calling test,
    // so a caller goes on after a failed pick and then fails on the missing write.
    void Choose(int reg, const char* caption, const char* item)
    {
        auto* combo = dynamic_cast<CParamControlCombo*>(Find(reg, caption));
        ASSERT_NE(combo, nullptr) << caption;
        const int index = combo->ComboBox()->findText(item);
        ASSERT_GE(index, 0) << item;
        // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the signal
        // is sent by hand. The index is set first so that a handler reading the combo finds the
        // new item.
        combo->ComboBox()->setCurrentIndex(index);
        emit combo->ComboBox()->activated(index);
        Drain();
    }

    // Looks the control up afresh on each call, because a family switch replaces it. The result is
    // null when the row is missing or of another type, so callers check it.
    CParamControlBitStrView* Errors() const
    {
        return dynamic_cast<CParamControlBitStrView*>(Find(35, "Error List"));
    }
};

} // namespace

TEST_F(Dul85Motor, TheEntriesAndButtonsOfTheEditsKeepToTheirRows)
{
    // Rows with a text type it in; rows with nullptr press a button at the end of the range, where
    // 42 and 1533 must stay as they are. -1 means no message, and nullopt means nothing is
    // written. Sample deviation is a field of register 107: 0x60640A39 holds 100 in bits 16 to 28,
    // and typing 0 gives message 2005 and writes the minimum 1, hence 0x60010A39 with the other
    // bits kept.
    const TEditCase cases[] = {
        {"Max velocity", 5, 0, "3000", false, -1, "", 300000},
        {"Max velocity", 5, 0, "3000.01", false, 2006, "3000.0", std::nullopt},
        {"Start velocity", 13, 0, "-10", false, -1, "", -1000},
        {"Velocity 1 (V1)", 65, 0, "1234.56", false, -1, "", 123456},
        {"Acceleration 1 (A1)", 73, 100, "500001", false, 2006, "500000.0", std::nullopt},
        {"Acceleration 1 (A1)", 73, 100, "0", false, 2005, "1.0", 1},
        {"Running Current", 7, 42, nullptr, false, -1, "", 42},
        {"Running Current", 7, 1533, nullptr, true, -1, "", 1533},
        {"Current 1 (T1)", 77, 42, nullptr, false, -1, "", 42},
        {"Current 4 (T4)", 80, 1533, nullptr, true, -1, "", 1533},
        {"Running Current", 7, 100, "9", false, -1, "", 1533},
        {"Zero search velocity", 40, 100, "0", false, 2004, nullptr, std::nullopt},
        {"Zero search crawl velocity", 242, 100, "0", false, -1, "", 0},
        {"Max. sample deviation", 107, 0x60640A39, "8192", false, 2006, "8191.0", std::nullopt},
        {"Max. sample deviation", 107, 0x60640A39, "0", false, 2005, "1.0", 0x60010A39},
        {"Acceptance voltage", 139, 100, "0", false, -1, "", 0},
        {"Acceptance voltage", 139, 100, "50.1", false, 2006, "50.0", std::nullopt},
    };
    for (const TEditCase& c : cases)
        Try(c);
}

TEST_F(Dul85Motor, TheVelocitiesShowHundredthsOfAnRpmAndTheRegistersPageWholeRpm)
{
    Report(5, 123456);
    EXPECT_EQ(Shown(5, "Max velocity"), "1234.56");
    // 40000 is above the signed 16-bit maximum of 32767, so a row that treated the value as two
    // signed bytes would show a negative number here.
    Report(140, 40000);
    EXPECT_EQ(Shown(140, "Acceptance Count"), "40000");

    CParamControlEdit* v1 = Edit(65, "Velocity 1 (V1)");
    ASSERT_NE(v1, nullptr);
    Report(65, 123456);
    // The same 123456 hundredths that register 5 shows as 1234.56 are rounded to whole RPM here. A
    // click on the unit label changes the display to the raw register value.
    EXPECT_EQ(Shown(65, "Velocity 1 (V1)"), "1235");
    emit v1->UnitLabel()->clicked();
    Drain();
    EXPECT_EQ(Shown(65, "Velocity 1 (V1)"), "123456");
    EXPECT_EQ(v1->UnitLabel()->text().trimmed().toStdString(), "RPM/100");
}

TEST_F(Dul85Motor, TheCheckBoxAndTheSampleComboWriteOnlyTheirBits)
{
    // Bit 6 is set beforehand to prove that the click keeps it: 0x40 becomes 0x20040, which adds
    // bit 17 alone. Taking the queue first leaves just the write of the click to be checked.
    Report(124, 0x00000040);
    Queue.Take();
    auto* travel = dynamic_cast<CParamControlCheckBox*>(Find(124, "Disable error on travel limit"));
    ASSERT_NE(travel, nullptr);
    travel->CheckBox()->click();
    Drain();
    EXPECT_EQ(WrittenTo(124), std::vector<int>{0x00020040});

    // Read as three bits from bit 5, the low byte 0x39 holds 1 and 0x99 holds 4, and 2 to the
    // power 4 gives the 16 samples. The bits around them, including the deviation of 100 in the
    // upper half, must come back unchanged.
    Report(107, 0x60640A39);
    Queue.Take();
    Choose(107, "Number of Samples", "16 Samples");
    EXPECT_EQ(WrittenTo(107), std::vector<int>{0x60640A99});
}

// Register 157's upper half is the motor's current rating in mA for 1533 units; its low byte
// the maximum bus voltage.
TEST_F(Dul85Motor, TheCurrentRatingOfRegister157ScalesTheCurrentRowsOfBothPages)
{
    struct TCase {
        std::int32_t Value;
        const char* Shown;  // 1533 units
    };
    // The order matters: the second case has no rating and must still show the 4.50 left by the
    // first. The third then proves that a new rating replaces an old one.
    const TCase cases[] = {
        {(4500 << 16) + 48, "4.50"},
        {48, "4.50"},  // no rating: the scale stays
        {(9000 << 16) + 48, "9.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Value));
        Report(157, c.Value);
        EXPECT_EQ(Window->FMaxBusVoltage, 48);
        // std::pair deduces const char* for the captions, so literals of different lengths still
        // form one list type.
        for (const auto& [reg, caption] : {std::pair{7, "Running Current"}, std::pair{9, "Standby Current"},
                                           std::pair{77, "Current 1 (T1)"}, std::pair{80, "Current 4 (T4)"}}) {
            Report(reg, 1533);
            EXPECT_EQ(Shown(reg, caption), c.Shown) << caption;
        }
    }
    // The last rating was 9000 mA, and 9.0 A over 1533 units is the same as 3.0 over 511.
    EXPECT_NEAR(Edit(7, "Running Current")->GetScale(), 3.0 / 511, 1e-12);

    // The rating also moves the entry limit: at 4.5 A full scale, the 9 that was a valid entry at
    // 9 A is refused with the new maximum, and nothing may be written.
    Report(157, 4500 << 16);
    Report(7, 100);
    Queue.Take();
    EXPECT_EQ(Enter(*Edit(7, "Running Current"), "9"), Refused(2006, "4.5"));
    EXPECT_TRUE(WrittenTo(7).empty());
}

TEST_F(Dul85Motor, ZeroSearchModeFourteenShowsTheCrawlVelocityInEveryModeAndGroupState)
{
    const int crawl = ControlOf(Lists->Pages(), 28);
    ASSERT_EQ(Window->Control(crawl)->Caption(), "Zero search crawl velocity");
    // The crawl row depends on register 42 alone, so each startup mode is tried with group 105
    // both open and collapsed.
    for (const int mode : {0, 1, 2, 3, 4, 5, 16})
        for (const bool collapsed : {false, true}) {
            SCOPED_TRACE("start mode " + std::to_string(mode) + (collapsed ? ", collapsed" : ""));
            // Set before the startup mode is reported, so that the layout which follows the report
            // already works with this state.
            ExpandCollapseState[105] = collapsed ? 1 : 0;
            ReportStartupMode(mode);
            Report(42, 14);
            Drain();
            EXPECT_TRUE(Shown(crawl));
            // Going back to 0 checks that the row hides again and also gives the next round a
            // hidden starting point, so a stale visible row cannot pass for a new one.
            Report(42, 0);
            Drain();
            EXPECT_FALSE(Shown(crawl));
        }
}

TEST_F(Dul85Motor, ChoosingTheZeroSearchModeWritesRegister42)
{
    Choose(42, "Zero search mode", "Power up: Sensor type 2");
    // The second expectation lists 0 alone, so each check covers just the writes made since the
    // one before it.
    EXPECT_EQ(WrittenTo(42), std::vector<int>{14});
    Choose(42, "Zero search mode", "Disabled");
    EXPECT_EQ(WrittenTo(42), std::vector<int>{0});
}

// Registers 17 and 19 go first on every family, two bytes wide; every other read is of four.
TEST_F(Dul85Motor, TheInitialReadsReadEveryRegisterFourBytesWide)
{
    Window->QueueInitialReads();
    // Collects each offender as register/width, so a failure names them all at once instead of
    // stopping at the first.
    std::vector<std::string> narrow;
    int reads = 0;
    for (const TQueueCall& call : Queue.Take())
        if (call.Op == "read") {
            ++reads;
            if (call.Width != 4 && call.Reg != 17 && call.Reg != 19)
                narrow.push_back(std::to_string(call.Reg) + "/" + std::to_string(call.Width));
        }
    // Without this lower bound an empty queue would pass the width check.
    EXPECT_GT(reads, 100);
    EXPECT_EQ(narrow, std::vector<std::string>{});
}

// The Dul85 shares its error list's HintId with the small servo, whose strings after 8146
// describe other errors: only the two encoder errors offer a help text.
TEST_F(Dul85Motor, OnlyTheEncoderErrorsOfTheErrorListOfferAHelpText)
{
    CParamControlBitStrView* errors = Errors();
    ASSERT_NE(errors, nullptr);
    const std::string lost = Window->GetStringTableText(8155);
    const std::string reed = Window->GetStringTableText(8156);
    // An empty string would match a missing help text in the comparisons below and hide a lost
    // lookup.
    ASSERT_FALSE(lost.empty());
    ASSERT_FALSE(reed.empty());

    // Bits 8 and 9 are the two encoder errors. The servo's rule of 8150 + bit would give 8158 and
    // 8159 for them, not the 8155 and 8156 expected here.
    Report(35, 0x0300);
    EXPECT_EQ(errors->List().Lines(), (std::vector<std::string>{"Encoder lost position", "Encoder reed error"}));
    EXPECT_EQ(errors->List().HelpTexts(), (std::vector<std::string>{lost, reed}));

    // Seven bits are set: 0, 4, 5, 8, 9, 10 and 11. The encoder pair still comes first although
    // bits 0, 4 and 5 are lower, so the lines do not follow bit order, and each text must stay
    // beside its own line.
    Report(35, 0x0F31);
    EXPECT_EQ(errors->List().Lines(),
              (std::vector<std::string>{"Encoder lost position", "Encoder reed error", "General", "Low bus voltage",
                                        "Over voltage", "Encoder COM error", "External encoder error"}));
    EXPECT_EQ(errors->List().HelpTexts(), (std::vector<std::string>{lost, reed, "", "", "", "", ""}));

    // The small servo's list keeps string 8150 + bit.
    Switch(0);
    // The switch replaces the window's controls, so the list is looked up again and the earlier
    // pointer is not used from here on.
    CParamControlBitStrView* servo = Errors();
    ASSERT_NE(servo, nullptr);
    Report(35, 0x0001);
    ASSERT_EQ(servo->List().LineCount(), 1);
    EXPECT_EQ(servo->List().HelpTexts(), std::vector<std::string>{Window->GetStringTableText(8150)});
    EXPECT_FALSE(servo->List().HelpTexts().front().empty());
}
