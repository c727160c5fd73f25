// The registers that several rows of the big servos' tables share, on the real rows: what each
// row shows of a reported value, and what a change of one row writes. A register's value starts
// from the value last reported for it, every row bound to it puts in its own bits and the changed
// row wins its own; the bits that no row owns keep the motor's value (0 before any report).
#include "FamilyPagesKit.h"

#include "params/ParamControlCheckBox.h"
#include "params/ParamControlCombo3.h"
#include "params/ParamControlEdit.h"
#include "params/ParamControlRadioGroup2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>

#include <string>
#include <vector>

using namespace vx;
using namespace vxtest;

namespace {

// Drives the real rows of the big servos' tables and compares the register values they write with
// hand-computed words. Choose, Tick and Enter each empty the queue, operate one control, drain the
// messages and return the words written, while ReportValue sets the value a change starts from. By
// default the queue echoes a write back as a report, so successive changes build on each other;
// tests that need the reported value to stay put switch the echo off. Later fixtures use the same
// helpers for the rotary table limits and for effects outside the register itself.
class RegisterRows : public TFamilyPages {
protected:
    explicit RegisterRows(int family) : TFamilyPages(family)
    {
        Window->FOnline = true;
        // As the link thread does, every write comes back as the register's value.
        Queue.EchoTo = Window->Window();
    }

    // The n-th control (from 0, in creation order) bound to the register with the caption.
    template <class TControl>
    TControl* Nth(int reg, const std::string& caption, int n = 0) const
    {
        for (int i = 0; i < Window->ControlCount(); ++i) {
            CParamControl* c = Window->Control(i);
            // The count goes down only for controls that match both register and caption, because
            // the last condition is evaluated after the other two. With n = 5 the sixth "Invert"
            // is returned.
            if (c->Register() == reg && c->Caption() == caption && n-- == 0) {
                auto* control = dynamic_cast<TControl*>(c);
                if (!control)
                    ADD_FAILURE() << caption << " of register " << reg << " is of another kind";
                return control;
            }
        }
        ADD_FAILURE() << "no " << caption << " bound to register " << reg;
        return nullptr;
    }

    // The values written, every one to the register and 4 bytes wide.
    std::vector<std::uint32_t> Writes(int reg) const
    {
        // Writes to a foreign register are reported as failures but still returned, so the
        // comparison in the caller shows them as well.
        std::vector<std::uint32_t> values;
        for (const TQueueCall& call : Queue.Of("write")) {
            EXPECT_EQ(call.Reg, reg);
            EXPECT_EQ(call.Width, 4) << "register " << call.Reg;
            values.push_back(static_cast<std::uint32_t>(call.Value));
        }
        return values;
    }
    std::vector<std::uint32_t> Choose(int reg, const std::string& caption, const char* item, int n = 0)
    {
        // Calls left from earlier steps would otherwise appear in the result. The Drain further
        // down also delivers the echo, which makes the written value the base for the next change.
        Queue.Calls.clear();
        auto* combo = Nth<CParamControlCombo>(reg, caption, n);
        if (!combo)
            return {};
        const int index = combo->ComboBox()->findText(item);
        EXPECT_GE(index, 0) << caption << " has no item " << item;
        combo->ComboChange(index);
        Drain();
        return Writes(reg);
    }
    std::vector<std::uint32_t> Tick(int reg, const std::string& caption, bool checked, int n = 0)
    {
        Queue.Calls.clear();
        if (auto* box = Nth<CParamControlCheckBox>(reg, caption, n))
            box->CheckClick(checked);
        Drain();
        return Writes(reg);
    }
    std::vector<std::uint32_t> Enter(int reg, const std::string& caption, const char* text, int n = 0)
    {
        Queue.Calls.clear();
        if (auto* edit = Nth<CParamControlEdit>(reg, caption, n)) {
            edit->Entry()->setText(text);
            edit->EntryConfirmed();
        }
        Drain();
        return Writes(reg);
    }
    std::string Shown(int reg, const std::string& caption, int n = 0) const
    {
        // The lookup uses the common base class, so one function reads lists and edits. A control
        // of another kind gives "?", which differs from the texts the tests expect.
        if (auto* combo = dynamic_cast<CParamControlCombo*>(Nth<CParamControl>(reg, caption, n)))
            return combo->ComboBox()->currentText().toStdString();
        if (auto* edit = dynamic_cast<CParamControlEdit*>(Nth<CParamControl>(reg, caption, n)))
            return edit->ValueLabel()->text().trimmed().toStdString();
        return "?";
    }
    bool Checked(int reg, const std::string& caption, int n = 0) const
    {
        auto* box = Nth<CParamControlCheckBox>(reg, caption, n);
        return box && box->CheckBox()->isChecked();
    }
    // Takes the register as a bit pattern, so that values with bit 31 set can be written in
    // hexadecimal and still reach Report as a signed number.
    void ReportValue(int reg, std::uint32_t value) { Report(reg, static_cast<std::int32_t>(value)); }
};

using Words = std::vector<std::uint32_t>;

// The Vox400 rows of the HW blocks, which the Vox402 keeps as they are.
class Vox400Registers : public RegisterRows, public testing::WithParamInterface<int> {
protected:
    Vox400Registers() : RegisterRows(GetParam()) {}
};

class Vox800Registers : public RegisterRows {
protected:
    Vox800Registers() : RegisterRows(6) {}
};

class EveryBigServoRegisters : public RegisterRows, public testing::WithParamInterface<int> {
protected:
    EveryBigServoRegisters() : RegisterRows(GetParam()) {}
};

std::string BigServoFamilyName(const testing::TestParamInfo<int>& info)
{
    return "Family" + std::to_string(info.param);
}

} // namespace

TEST_P(Vox400Registers, AHwBlockIsComposedFromItsFourListsAndThreeNumbers)
{
    ReportValue(93, 0);
    // The block packs the function in bits 0 to 3, the selection in bits 4 to 7, the in-active
    // source in bits 8 to 15, the active source in bits 16 to 23 and the destination in bits 24 to
    // 31. The echo lets the word grow from 0x2 through 0x22 and 0x122 to 0x00020122.
    EXPECT_EQ(Choose(93, "Input function", "Velocity"), Words{0x2});
    EXPECT_EQ(Choose(93, "Input selection", "Input 3"), Words{0x22});
    EXPECT_EQ(Choose(93, "Input in-active register", "Index 1"), Words{0x122});
    EXPECT_EQ(Choose(93, "Input active register", "Index 2"), Words{0x00020122});

    ReportValue(93, 0);
    Choose(93, "Input function", "Copy register to register");
    Choose(93, "Input selection", "ANINP");
    Enter(93, "In-Active Source", "20");
    Enter(93, "Active Source", "21");
    // The function and the selection both have the value 8 and give 0x88. Then 20 = 0x14, 21 =
    // 0x15 and 49 = 0x31 fill the three upper bytes.
    EXPECT_EQ(Enter(93, "Destination", "49"), Words{0x31151488});

    ReportValue(93, 0x00020122);
    // The in-active list and the "In-Active Source" number share one byte, so entering 20 replaces
    // the index 1 chosen by the list: 0x01 becomes 0x14 and the rest stays.
    EXPECT_EQ(Enter(93, "In-Active Source", "20"), Words{0x00021422});
    // A source or destination has 8 bits and 300 is above 255. The entry is refused without a
    // write, so it cannot spill into the neighbouring field.
    for (const char* number : {"In-Active Source", "Active Source", "Destination"}) {
        ReportValue(93, 0x00020122);
        EXPECT_EQ(Enter(93, number, "300"), Words{}) << number;
    }

    ReportValue(93, 0x12345678);
    EXPECT_EQ(Choose(93, "Input function", "OnChange Copy register to register"), Words{0x1234567F});

    // A register number in place of an index: the list shows its first item, the Edit the number.
    ReportValue(93, 0x00002A00);
    EXPECT_EQ(Shown(93, "Input in-active register"), "Do Nothing");
    EXPECT_EQ(Shown(93, "In-Active Source"), "42");
}

INSTANTIATE_TEST_SUITE_P(Vox400Rows, Vox400Registers, testing::Values(14, 46, 22, 38), BigServoFamilyName);

TEST_F(Vox800Registers, AHwBlockShowsAndWritesItsFields)
{
    // Splits into function 3, selection 2, in-active source 0x1A = 26, active source 0xC8 = 200
    // and destination 5. The two sources are no list indices, so their lists show "Do Nothing".
    constexpr std::uint32_t block = 0x05C81A23;
    ReportValue(93, block);
    const std::pair<const char*, const char*> shown[] = {
        {"Input function", "Position"},      {"Input selection", "Input 3"}, {"Input in-active register", "Do Nothing"},
        {"Input active register", "Do Nothing"}, {"In-Active Source", "26"}, {"Active Source", "200"},
        {"Destination", "5"},
    };
    for (const auto& [caption, text] : shown)
        EXPECT_EQ(Shown(93, caption), text) << caption;
    // Selection 2 is "Input 3" in the first option set but has no item in the second, so the
    // placeholder appears. The first set is restored for the changes below.
    Nth<CParamControlCombo3>(93, "Input selection")->SelectOptionSet(1);
    EXPECT_EQ(Shown(93, "Input selection"), "---");
    Nth<CParamControlCombo3>(93, "Input selection")->SelectOptionSet(0);

    struct TChange {
        const char* Name;
        std::function<Words()> Change;
        Words Written;
    };
    const TChange changes[] = {
        {"Zero", [this] { return Choose(93, "Input function", "Zero"); }, {0x05C81A27}},
        {"Destination 255", [this] { return Enter(93, "Destination", "255"); }, {0xFFC81A23}},
        {"In-Active Source 7", [this] { return Enter(93, "In-Active Source", "7"); }, {0x05C80723}},
        {"Active Source 300", [this] { return Enter(93, "Active Source", "300"); }, {}},
    };
    for (const TChange& c : changes) {
        // The echo has replaced the register with the previous result, so each change starts again
        // from the same block.
        ReportValue(93, block);
        EXPECT_EQ(c.Change(), c.Written) << c.Name;
    }
    // The twelve blocks occupy registers 93 to 104, so this checks that the last one is bound like
    // the first.
    ReportValue(104, 0);
    EXPECT_EQ(Choose(104, "Input function", "Zero"), Words{7}) << "block 12";
}

TEST_P(EveryBigServoRegisters, TheInputLevelsAndOutputInversionsShareRegister215)
{
    // The six input levels use bits 0 to 5 with 1 for "Low", and the six inversions use bits 16 to
    // 21. Setting I4 to "Low" adds 1 << 3 = 8, and bits 20 and 21 of the outputs survive.
    ReportValue(215, 0x00300001);
    EXPECT_EQ(Choose(215, "I4 Active level", "Low"), Words{0x00300009});
    ReportValue(215, 0);
    EXPECT_EQ(Tick(215, "Invert", true, 5), Words{1u << 21});

    ReportValue(215, 0x00030001);
    EXPECT_EQ(Shown(215, "I1 Active level"), "Low");
    for (const char* level : {"I2 Active level", "I3 Active level", "I4 Active level", "I5 Active level", "I6 Active level"})
        EXPECT_EQ(Shown(215, level), "High") << level;
    // 0x00030001 has bits 16 and 17 set, so the first two boxes are ticked and the other four are
    // not.
    for (int n = 0; n < 6; ++n)
        EXPECT_EQ(Checked(215, "Invert", n), n < 2) << "Invert " << n + 1;

    // Clearing a field must work as well as setting one: bit 2 goes from 0x00010005, then bit 16
    // from 0x00010001, and the remaining bits are kept.
    ReportValue(215, 0x00010005);
    EXPECT_EQ(Choose(215, "I3 Active level", "High"), Words{0x00010001});
    ReportValue(215, 0x00010001);
    EXPECT_EQ(Tick(215, "Invert", false), Words{0x00000001});
    // The composition rule keeps the bits that no row owns as the motor reported them.
    ReportValue(215, 0xFFFFFFFF);
    EXPECT_EQ(Choose(215, "I1 Active level", "High"), Words{0xFFFFFFFE});
}

TEST_P(EveryBigServoRegisters, AnOutputSelectorNamesARegisterBit)
{
    ReportValue(117, 0);
    // The value is the register times 65536 plus the bit: 35 * 65536 + 24 = 2293784. The "Free"
    // entry is written as 0 in spite of the numbers in its text.
    EXPECT_EQ(Choose(117, "Digital Out 3", "35:24 Any error"), Words{2293784});
    EXPECT_EQ(Choose(117, "Digital Out 3", "113:2 Free"), Words{0});
    ReportValue(117, 2293775);
    EXPECT_EQ(Shown(117, "Digital Out 3"), "35:15 Encoder err.");
    // Bit 16 of register 35 has no item, so the list falls back to its first entry.
    ReportValue(117, 2293776);
    EXPECT_EQ(Shown(117, "Digital Out 3"), "113:2 Free");
    // Bit 31 does not take part in the lookup, so the same item is shown with and without it.
    ReportValue(117, 0x80000000u | 2293775);
    EXPECT_EQ(Shown(117, "Digital Out 3"), "35:15 Encoder err.");
}

TEST_P(EveryBigServoRegisters, TheDispenserRowsShareRegister214)
{
    // The Vox402's, Vox1500's and Vox3000's caption ends with a blank; the Vox402's list stops
    // at "ANINP*P7".
    const bool trailingBlank = GetParam() == 46 || GetParam() == 22 || GetParam() == 38;
    const std::string stopDistance =
        std::string("Constant Stop distance selection P1-P8 [pulses]") + (trailingBlank ? " " : "");
    ReportValue(214, 15);
    EXPECT_EQ(Shown(214, stopDistance), GetParam() == 46 ? "P1" : "ANINP*P8");
    ReportValue(214, 6);
    EXPECT_EQ(Shown(214, "Start signal input select"), "Input 1") << "field 6";
    ReportValue(214, 7);
    EXPECT_EQ(Shown(214, "Start signal input select"), "Input 1") << "field 7";
    // Bits 13 to 15 and 19 to 31 belong to no row: they stay as last read.
    constexpr std::uint32_t unowned = 0xFFF8E000;
    ReportValue(214, unowned);
    // The chosen edge sets bit 11, and everything from the report is kept: 0xFFF8E000 becomes
    // 0xFFF8E800.
    EXPECT_EQ(Choose(214, "Stop signal trigger edge", "Falling edge"), Words{unowned | 1u << 11});
    // The list of family 46 has no item with the value 15, so there is nothing to choose there.
    if (GetParam() != 46) {
        ReportValue(214, 0);
        EXPECT_EQ(Choose(214, stopDistance, "ANINP*P8"), Words{15});
    }
}

INSTANTIATE_TEST_SUITE_P(BigServos, EveryBigServoRegisters, testing::Values(14, 46, 6, 22, 38), BigServoFamilyName);

namespace {

// A register and the page rows (of the Vox400 numbering, the same on the other two tables)
// that own its fields.
struct TSharedRegister {
    int Reg;
    std::vector<int> Rows;
    int ReadWidth;  // by the masks of its rows
};

std::uint32_t FieldMask(const CParamControlBits& control)
{
    const int width = control.BitWidth();
    // Shifting a 32-bit number by 32 is undefined, so a width of 32 or more, like one of 0 or
    // less, is handled apart and means the whole register. A field 4 bits wide at shift 4 gives
    // 0xF << 4 = 0xF0.
    const std::uint32_t low = (width <= 0 || width >= 32) ? 0xFFFFFFFFu : (1u << width) - 1u;
    return low << control.BitShift();
}

} // namespace

// Each change writes the value last read with only the changed row's field replaced: the other
// rows' fields and the bits no row owns go out as they came. Of a register read 2 bytes wide
// only the low half came, sign-extended; the 4-byte write sends 0 above it.
TEST_P(EveryBigServoRegisters, EachRowOfASharedRegisterWritesOnlyItsOwnField)
{
    const TSharedRegister registers[] = {
        {36, {29, 49, 53, 94, 135, 139}, 2},
        {39, {13, 42, 43, 44, 45, 46, 47, 48, 134, 147}, 4},
        {59, {23, 24, 25}, 4},
        {236, {136, 142, 151}, 2},
    };
    // Without the echo a written word is not reported back, so the expected value depends on the
    // reported pattern alone.
    Queue.EchoTo = NoWindow;
    for (const TSharedRegister& shared : registers) {
        // The two patterns are complements, so over both passes each bit outside the changed field
        // is checked once as 0 and once as 1.
        for (const std::uint32_t motor : {0x5A5A5A5Au, 0xA5A5A5A5u}) {
            const bool half = shared.ReadWidth == 2;
            // For a 2-byte register the pattern 0xA5A5 arrives sign-extended as 0xFFFFA5A5, while
            // the word to be written starts from 0x0000A5A5. With 0x5A5A the sign bit is clear and
            // the two agree.
            const auto read = half ? static_cast<std::uint32_t>(static_cast<std::int16_t>(motor & 0xFFFFu)) : motor;
            const std::uint32_t base = half ? motor & 0xFFFFu : motor;
            for (const int row : shared.Rows) {
                auto* control = dynamic_cast<CParamControlBits*>(Window->Control(ControlOf(Lists->Pages(), row)));
                ASSERT_NE(control, nullptr) << "row " << row;
                ASSERT_EQ(control->Register(), shared.Reg) << control->Caption();
                SCOPED_TRACE(control->Caption() + " of register " + std::to_string(shared.Reg));
                ReportValue(shared.Reg, read);
                Queue.Calls.clear();
                const std::uint32_t field = control->GetFieldValue();
                std::uint32_t chosen = field ^ 1u;
                if (auto* box = dynamic_cast<CParamControlCheckBox*>(control)) {
                    chosen = field == 0 ? 1 : 0;
                    box->CheckClick(chosen != 0);
                } else if (auto* combo = dynamic_cast<CParamControlCombo*>(control)) {
                    int index = 0;
                    // Looks for the first item whose value differs from the current field, since
                    // choosing the current one would not show that the field was replaced.
                    while (static_cast<std::uint32_t>(control->ValueTable().ValueOf(index)) == field)
                        ++index;
                    chosen = static_cast<std::uint32_t>(control->ValueTable().ValueOf(index));
                    combo->ComboChange(index);
                } else {
                    FAIL() << "a row of another kind";
                }
                Drain();
                const std::uint32_t mask = FieldMask(*control);
                // Outside the field's mask the base has to come through unchanged, and inside it
                // stands the chosen value shifted into place.
                EXPECT_EQ(Writes(shared.Reg), Words{(base & ~mask) | ((chosen << control->BitShift()) & mask)});
            }
        }
    }
}

TEST_P(EveryBigServoRegisters, TheEditOfRegister59IsLeftOutWhileItsCheckBoxesChange)
{
    // With the echo on, the 100 written by the edit would become the reported value and the check
    // box would write 101. Without it the base stays at 0x12340000.
    Queue.EchoTo = NoWindow;
    ReportValue(59, 0x12340000);
    EXPECT_EQ(Enter(59, "Position 6 (P6)", "100"), Words{100}) << "the Edit owns the whole register";
    // The Edit now holds 100, yet a check box writes the reported value with its own bit.
    EXPECT_EQ(Tick(59, "Start direction", true), Words{0x12340001});
}

TEST_P(EveryBigServoRegisters, TheMasterSlaveAndAnalogueInputLists)
{
    ReportValue(213, 0);
    EXPECT_EQ(Shown(213, "Master/Slave setup"), "Default");
    ReportValue(213, 0x80000000u);
    // The list leaves bit 31 as reported, so the value of the chosen item is combined with it.
    EXPECT_EQ(Choose(213, "Master/Slave setup", "Halvex Master"), Words{0x80000000u | 1913654039u});

    // The value 1 has no item and shows the first one, "ANINP1". Choosing that entry writes its
    // own value 0, so the shown text does not imply that the register already holds the item's
    // value.
    ReportValue(222, 1);
    EXPECT_EQ(Shown(222, "Analog input selection"), "ANINP1");
    EXPECT_EQ(Choose(222, "Analog input selection", "ANINP1"), Words{0});
    EXPECT_EQ(Choose(222, "Analog input selection", "ANINP2"), Words{2});
    EXPECT_EQ(Choose(222, "Analog input selection", "ANINP3"), Words{3});
}

namespace {

class RotaryTable : public RegisterRows, public testing::WithParamInterface<int> {
protected:
    RotaryTable() : RegisterRows(GetParam())
    {
        // The rows react both to a choice in the list and to a report of register 39. Without the
        // echo a test can trigger one of the two without the other following.
        Queue.EchoTo = NoWindow;
    }

    CParamControlEdit* PositionLimit(int reg) const
    {
        return Nth<CParamControlEdit>(reg, reg == 28 ? "Position/Rot. table -Min." : "Position/Rot. table -Max.");
    }
    // Rows 148 and 149 of the page, 5 and 6 of the status panel.
    std::vector<std::uint32_t> RotaryVisibilities() const
    {
        std::vector<std::uint32_t> out;
        for (const int row : {148, 149})
            out.push_back(Window->Control(ControlOf(Lists->Pages(), row))->Visibility());
        for (const int row : {5, 6})
            out.push_back(Window->Control(ControlOf(Lists->Status(), row))->Visibility());
        return out;
    }
    // Not the opposite of LimitsDisabled: with one limit enabled and the other greyed, both
    // functions return false, so a half-done change fails whichever is asked.
    bool LimitsEnabled() const
    {
        return PositionLimit(28)->Entry()->isEnabled() && PositionLimit(30)->Entry()->isEnabled();
    }
    bool LimitsDisabled() const
    {
        return !PositionLimit(28)->Entry()->isEnabled() && !PositionLimit(30)->Entry()->isEnabled();
    }
    std::vector<TQueueCall> LimitWrites() const
    {
        std::vector<TQueueCall> out;
        for (const TQueueCall& call : Queue.Of("write"))
            if (call.Reg == 28 || call.Reg == 30)
                out.push_back(call);
        return out;
    }
    // A model of another big-servo family than this one.
    int OtherModel() const { return GetParam() == 14 ? 14 : 12; }
};

using Visibilities = std::vector<std::uint32_t>;
// The parentheses make four equal values, one for each row that RotaryVisibilities collects.
// Braces would make a list of two.
const Visibilities RotaryShown(4, 0x1FFFFFFF);
const Visibilities RotaryHidden(4, 0);

} // namespace

// The switch posts the offline defaults, register 39 among them: until they are handled the
// status rows keep the Visibility of their rows.
TEST_P(RotaryTable, BeforeRegister39TheStatusRowsShowWithTheirTableValue)
{
    // Calls the window directly and does not drain, so the posted defaults are still waiting when
    // the first loop looks at the rows. The detour through another family makes the second call a
    // real switch.
    Window->SwitchMotorFamily(GetParam() == 14 ? 46 : 14);
    Window->SwitchMotorFamily(GetParam());
    for (const auto& [reg, caption] : {std::pair{25, "Rotary position"}, std::pair{27, "Rotation counts"}})
        EXPECT_EQ(Nth<CParamControl>(reg, caption)->Visibility(), 0xFFFFu) << caption;
    Drain();
    for (const auto& [reg, caption] : {std::pair{25, "Rotary position"}, std::pair{27, "Rotation counts"}})
        EXPECT_EQ(Nth<CParamControl>(reg, caption)->Visibility(), 0u) << caption << " after the defaults";
}

TEST_P(RotaryTable, AModeSetAndThenClearedResetsTheLimitsOnce)
{
    ReportValue(214, 0);  // a register without rotary rules, for a clean start
    // The mode sits from bit 24 upwards, so 3 << 24 = 0x03000000 sets mode 3 and leaves the other
    // fields at 0.
    ReportValue(39, 3u << 24);
    EXPECT_EQ(RotaryVisibilities(), RotaryShown);
    EXPECT_TRUE(LimitsDisabled());
    EXPECT_FALSE(PositionLimit(28)->Entry()->isHidden()) << "greyed, not hidden";
    EXPECT_TRUE(Boxes.Shown.empty());
    // Limits other than 0 make the reset visible; with untouched limits the zero values checked
    // later would prove nothing.
    Report(28, 500);
    Report(30, 900);

    Queue.Calls.clear();
    ReportValue(39, 0);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    const std::vector<TQueueCall> writes = LimitWrites();
    ASSERT_EQ(writes.size(), 2u);
    for (const TQueueCall& call : writes) {
        EXPECT_EQ(call.Value, 0);
        EXPECT_EQ(call.Width, 4);
    }
    EXPECT_EQ(PositionLimit(28)->GetValue(), 0);
    EXPECT_EQ(PositionLimit(30)->GetValue(), 0);
    EXPECT_TRUE(LimitsEnabled());
    EXPECT_EQ(RotaryVisibilities(), RotaryHidden);

    // The reset belongs to the change from a set mode to a cleared one. A second report of 0 is no
    // such change and must neither ask nor write again.
    Queue.Calls.clear();
    ReportValue(39, 0);
    EXPECT_EQ(Boxes.Shown.size(), 1u) << "once";
    EXPECT_TRUE(LimitWrites().empty());
}

// The Vox800 warns before it clears the limits; the other big servos write and show the cleared
// limits first.
TEST_P(RotaryTable, TheClearsBoxFollowsItsWritesOutsideTheVox800)
{
    ReportValue(39, 3u << 24);
    Report(28, 500);
    Report(30, 900);
    Queue.Calls.clear();
    // 99 is neither of the two expected counts, so the comparison also fails if the box never
    // opens and the hook does not run.
    std::size_t writesAtBox = 99;
    std::vector<std::int32_t> limitsAtBox;
    // Runs while the box is open and records what has been written and shown by then, which is the
    // order that differs between the families.
    Boxes.WhileOpen = [&] {
        writesAtBox = LimitWrites().size();
        limitsAtBox = {PositionLimit(28)->GetValue(), PositionLimit(30)->GetValue()};
    };
    ReportValue(39, 0);
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    Boxes.WhileOpen = nullptr;
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2013));
    const bool boxFirst = GetParam() == 6;
    EXPECT_EQ(writesAtBox, boxFirst ? 0u : 2u);
    EXPECT_EQ(limitsAtBox, boxFirst ? (std::vector<std::int32_t>{500, 900}) : (std::vector<std::int32_t>{0, 0}));
}

TEST_P(RotaryTable, AClearValueFirstShowsAndWritesNothing)
{
    // No mode was set before, so the value 0 clears nothing and the limits of the motor have to be
    // left alone.
    ReportValue(39, 0);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_TRUE(LimitWrites().empty());
    EXPECT_EQ(RotaryVisibilities(), RotaryHidden);
}

TEST_P(RotaryTable, TheSelectionListSwitchesTheRowsWithoutBoxOrWrites)
{
    ReportValue(39, 0);
    Queue.Calls.clear();
    // A choice by the user shows the rows and greys the limits at once. The write of 3 << 24 is
    // not echoed, so no report can have caused it.
    EXPECT_EQ(Choose(39, "Rotary table selection", "Shortest path"), Words{3u << 24});
    EXPECT_TRUE(LimitsDisabled());
    EXPECT_EQ(Window->Control(ControlOf(Lists->Pages(), 148))->Visibility(), 0x1FFFFFFFu);
    EXPECT_TRUE(Window->FUnsavedInMotor) << "a write of register 39 while connected needs saving";
    // Makes mode 3 the value last read, so that choosing "No selection" is a real change back to
    // 0. Unlike the same change coming from a report, it must not reset the limits.
    ReportValue(39, 3u << 24);
    Queue.Calls.clear();
    EXPECT_EQ(Choose(39, "Rotary table selection", "No selection"), Words{0});
    EXPECT_TRUE(LimitsEnabled());
    EXPECT_EQ(Window->Control(ControlOf(Lists->Pages(), 148))->Visibility(), 0u);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_TRUE(LimitWrites().empty());
}

TEST_P(RotaryTable, AModeWithoutAnItemShowsNoSelectionWithTheRowsShown)
{
    // The rows depend on the mode being other than 0 and not on the text of the list, which has no
    // item for 4 or 7 and falls back to its first entry.
    for (const std::uint32_t mode : {4u, 7u}) {
        ReportValue(39, mode << 24);
        EXPECT_EQ(Shown(39, "Rotary table selection"), "No selection") << mode;
        EXPECT_EQ(RotaryVisibilities(), RotaryShown) << mode;
    }
}

TEST_P(RotaryTable, AnotherModelOfflineAfterTheMotorIsLostShowsNoBox)
{
    // Leaves a mode set when the connection is lost. The defaults of the next model then bring a
    // new value of register 39, which must not be taken for the lost motor's mode being cleared.
    ReportValue(39, 3u << 24);
    Window->FOnline = false;
    Queue.Calls.clear();
    Window->SelectMotorModel(OtherModel());
    Window->PostOfflineDefaults(OtherModel());
    Drain();
    EXPECT_NE(Window->FMotorFamily, GetParam());
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_TRUE(LimitWrites().empty());
}

INSTANTIATE_TEST_SUITE_P(BigServos, RotaryTable, testing::Values(14, 46, 6, 22, 38), BigServoFamilyName);

namespace {

class RegisterSideEffects : public RegisterRows, public testing::WithParamInterface<int> {
protected:
    RegisterSideEffects() : RegisterRows(GetParam()) { Queue.EchoTo = NoWindow; }
};

} // namespace

TEST_P(RegisterSideEffects, TheLoadTextReachesTheFilterSelector)
{
    // The load has 16 fractional bits: 98304 / 65536 = 1.5.
    Report(13, 98304);
    EXPECT_EQ(Filter.Readout, Nth<CParamControlEdit>(13, "Load")->GetValueText());
    EXPECT_EQ(Filter.Readout, "1.5000");
}

TEST_P(RegisterSideEffects, AChangedSCurveOutsidePassiveRaisesTheWarningThatPassiveClears)
{
    // The value 2 corresponds to "4 Samples", and 0 in register 2 is Passive. Both are reported
    // first because the warning depends on the mode and on the value last read.
    Report(156, 2);
    Report(2, 0);
    Choose(156, "S-Curve", "8 Samples");
    EXPECT_FALSE(Window->FWarnings[7]) << "in Passive";
    // Reported again because the earlier choice of "8 Samples" was not echoed and has left the
    // list on that entry.
    Report(156, 2);
    Report(2, 1);
    // Choosing the value the motor already has is no change, so there is no warning even outside
    // Passive.
    Choose(156, "S-Curve", "4 Samples");
    EXPECT_FALSE(Window->FWarnings[7]) << "the value last read";
    Choose(156, "S-Curve", "8 Samples");
    EXPECT_TRUE(Window->FWarnings[7]);
    Report(2, 0);
    EXPECT_FALSE(Window->FWarnings[7]);
}

TEST_P(RegisterSideEffects, AStartupModeClickChangesTheActualModeWhileTicked)
{
    auto* startup = Nth<CParamControlRadioGroup2>(37, "Startup mode");
    ASSERT_NE(startup, nullptr);
    ASSERT_GE(startup->Buttons().size(), 3u);
    for (const bool ticked : {true, false}) {
        SCOPED_TRACE(ticked ? "ticked" : "unticked");
        // Puts the mode back to 0 for the second pass, so the click on the third button is a
        // change both times.
        Report(37, 0);
        startup->ActualModeBox()->setChecked(ticked);
        Queue.Calls.clear();
        startup->RadioMouseUp(2, QPoint(1, 1));
        Drain();
        std::vector<std::pair<int, int>> writes;
        for (const TQueueCall& call : Queue.Of("write"))
            writes.push_back({call.Reg, call.Value});
        // The button index is not the mode: the mode is looked up in the control's value table.
        const int mode = startup->ValueTable().ValueOf(2);
        std::vector<std::pair<int, int>> expected{{37, mode}};
        // With the box ticked the actual mode in register 2 follows, after the startup mode in
        // register 37. The comparison is of ordered lists, so the reverse order would fail.
        if (ticked)
            expected.push_back({2, mode});
        EXPECT_EQ(writes, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BigServos, RegisterSideEffects, testing::Values(14, 46, 6, 22, 38), BigServoFamilyName);
