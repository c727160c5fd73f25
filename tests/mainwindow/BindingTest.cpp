// The lists of controls per register, the composition of a register's value and the write
// path with its per-family rules, against a recording queue.
#include "MainWindowTestKit.h"

#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace vx;
using namespace vxtest;

namespace {

// Tests here give the window a parameter table, empty the queue of what the family switch caused,
// then act through messages, widgets or direct calls and compare the recorded "write" calls. A
// test that skips the emptying would count the switch's own traffic as its result.
class Binding : public TWindowFixture {
protected:
    // A table of the family with the given page rows only.
    void UseRows(int family, std::vector<InitParamRow> rows)
    {
        // The page row has to lead the table, so callers pass just their control rows; list
        // positions for a register then still match the positions in the caller's rows.
        rows.insert(rows.begin(), PageRow("Main"));
        Tables[family].Pages = std::move(rows);
        // Going through -1 makes the next switch a real change of family even when the window
        // already shows this one. The composition cases reload family 0 with new rows time after
        // time and depend on it.
        Window->SwitchMotorFamily(-1);
        Switch(family);
        Queue.Take();
    }
    void UseSmallServoRows(std::vector<InitParamRow> rows) { UseRows(0, std::move(rows)); }
    std::vector<TQueueCall> Writes() { return Queue.Of("write"); }
};

} // namespace

// Typing 1000 gives the raw value 2097, sent 2 bytes wide on the small servo. The queue is told to
// echo to the window, so the test covers the whole circle: entry, write, answer, and the new value
// in both controls of register 5.
TEST_F(Binding, AnEditOfMaxVelocityWritesTheRawValueAndEveryControlOfTheRegisterFollowsTheEcho)
{
    Switch(0);
    Queue.Take();
    Queue.EchoTo = Window->Window();
    auto* edit = dynamic_cast<CParamControlEdit*>(Find(5, "Max velocity"));
    ASSERT_NE(edit, nullptr);
    edit->Entry()->setText("1000");
    PressKey(edit->Entry(), Qt::Key_Return);
    Drain();

    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0], (TQueueCall{"write", 5, 2097, 2, 0, 255}));
    // The second control was never typed into, so its 2097 shows that the value reached it by way
    // of the window and not from the entry.
    ASSERT_EQ(Window->RegisterControls(5).size(), 2u);
    for (const CParamControl* control : Window->RegisterControls(5))
        EXPECT_EQ(control->StoredValue(), 2097) << control->Caption();
    EXPECT_TRUE(Queue.Modified);
}

// A reply that was on its way when the user confirmed an entry is older than the entry.
TEST_F(Binding, AValueArrivingBeforeAnEntryIsWrittenDoesNotReplaceIt)
{
    Switch(0);
    Queue.Take();
    Queue.EchoTo = Window->Window();
    auto* edit = dynamic_cast<CParamControlEdit*>(Find(5, "Max velocity"));
    ASSERT_NE(edit, nullptr);
    // Posted ahead of the confirmation, so Drain delivers 1111 while the entry still waits to be
    // written. Without protection of the pending entry the write would compose 1111 instead of
    // 2097.
    PostMessage(Window->Window(), WM_VX_REGVALUE, 5, 1111);
    edit->Entry()->setText("1000");
    edit->EntryConfirmed();
    Drain();

    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].Value, 2097);
    for (const CParamControl* control : Window->RegisterControls(5))
        EXPECT_EQ(control->StoredValue(), 2097) << control->Caption();
    // Once the write is taken, the motor's values show again.
    PostMessage(Window->Window(), WM_VX_REGVALUE, 5, 1111);
    Drain();
    EXPECT_EQ(edit->StoredValue(), 1111);
}

// Each case builds a fresh table on register 60 and checks the composed value twice: by a direct
// call, which also gives the width, and through the write message. Both must agree, so the direct
// call may not use up the state that the write needs.
TEST_F(Binding, TheCompositionCasesOfOneRegister)
{
    struct TCase {
        const char* Name;
        std::vector<InitParamRow> Rows;
        std::vector<std::int32_t> Values;   // SetValue per row
        int ChangedRow;                     // row the user changed last, -1 none
        std::int32_t Composed;
        int Width;
    };
    // Worked through: boxes holding 1 and 2 combine to 3. An unchanged edit with 0xF0 beside a box
    // with 1 yields 1, while the same edit changed by the user yields 0xF0, because its mask
    // covers bit 0 too and the box loses it. Edits with 7 and 9 give 7 when the first was changed
    // last; they are not merged to 15.
    const TCase cases[] = {
        {"two check boxes on bits 0 and 1", {CheckBoxRow("A", 60, 0), CheckBoxRow("B", 60, 1)}, {1, 2}, -1, 3, 2},
        {"an edit beside a check box is left out",
         {EditRow("E", 60, 1 | efEditable, 1.0), CheckBoxRow("B", 60, 0)}, {0xF0, 1}, -1, 1, 2},
        {"a changed edit beside a check box still wins its bits",
         {EditRow("E", 60, 1 | efEditable, 1.0), CheckBoxRow("B", 60, 0)}, {0xF0, 1}, 0, 0xF0, 2},
        {"the control changed last decides shared bits",
         {EditRow("E1", 60, 1 | efEditable, 1.0), EditRow("E2", 60, 1 | efEditable, 1.0)}, {7, 9}, 0, 7, 2},
        {"a 32-bit mask makes the width 4", {EditRow("W", 60, 2 | efEditable, 1.0)}, {0x12345678}, -1, 0x12345678, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseSmallServoRows(c.Rows);
        const auto& list = Window->RegisterControls(60);
        ASSERT_EQ(list.size(), c.Rows.size());
        // SetValue stands for a value from the motor and does not count as a change by the user;
        // that is why the edit in the second case stays out of the result.
        for (std::size_t i = 0; i < list.size(); ++i)
            list[i]->SetValue(c.Values[i]);
        // Loading the same number again as text leaves the value as it was but marks the control
        // as changed by the user, which is what decides over shared bits.
        if (c.ChangedRow >= 0)
            list[static_cast<std::size_t>(c.ChangedRow)]->LoadFromText(std::to_string(c.Values[static_cast<std::size_t>(c.ChangedRow)]));
        int width = 0;
        EXPECT_EQ(Window->GetRegisterValue(60, width), c.Composed);
        EXPECT_EQ(width, c.Width);
        Send(WM_VX_WRITEREG, 60, 0);
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(Writes()[0].Value, c.Composed);
    }
}

TEST_F(Binding, BitsThatNoControlOwnsKeepTheReportedValue)
{
    // The offline defaults report register 36 as 0xA013; the check boxes own bits 0 and 1 only.
    Switch(0);
    Queue.Take();
    int width = 0;
    // Of 0xA013 the boxes supply the lowest two bits and 0xA010 comes from the report. Clicking
    // bit 1 off must therefore send 0xA013 - 2 = 0xA011; composing from the boxes alone would send
    // 1 and wipe the rest.
    ASSERT_EQ(Window->GetRegisterValue(36, width), 0xA013);
    auto* bit1 = Find(36, "Bit 1");
    auto* box = qobject_cast<QCheckBox*>(bit1->OwnedWidgets().at(0));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isChecked());
    box->click();
    Drain();
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].Value, 0xA011);
}

// A big servo writes 4 bytes; what it kept of a register read 2 bytes wide is the low half,
// sign-extended, which says nothing of the motor's upper half.
TEST_F(Binding, TheUpperHalfOfARegisterReadTwoBytesWideIsNotTakenFromItsReport)
{
    struct TCase {
        const char* Name;
        std::vector<InitParamRow> Rows;
        std::int32_t Reported;
        std::int32_t Written;
    };
    // In the first case 0x8080 is kept as 0xFFFF8080 after sign extension. Setting bit 13 adds
    // 0x2000 to the low half, giving 0xA080, and the upper half goes out as zero, not as 0xFFFF.
    // In the second case the 32-bit edit makes the upper half known, so 0x9234 is kept and
    // 0x9234A080 is written.
    const TCase cases[] = {
        {"check boxes only: read 2 bytes wide", {CheckBoxRow("Bit 7", 60, 7), CheckBoxRow("Bit 13", 60, 13)},
         static_cast<std::int16_t>(0x8080), 0x0000A080},
        {"a 32-bit edit beside them: read 4 bytes wide",
         {EditRow("Whole", 60, 2 | efEditable, 1.0), CheckBoxRow("Bit 7", 60, 7), CheckBoxRow("Bit 13", 60, 13)},
         static_cast<std::int32_t>(0x92348080u), static_cast<std::int32_t>(0x9234A080u)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseRows(14, c.Rows);
        Report(60, c.Reported);
        auto* box = qobject_cast<QCheckBox*>(Find(60, "Bit 13")->OwnedWidgets().at(0));
        ASSERT_NE(box, nullptr);
        // Bit 13 is clear in both reported values, so the click below sets it; were it already
        // set, the click would clear it and the expected values would not hold.
        ASSERT_FALSE(box->isChecked());
        box->click();
        Drain();
        EXPECT_EQ(Writes(), (std::vector<TQueueCall>{{"write", 60, c.Written, 4, 0, 255}}));
    }
}

// Composing is a pure read: the edit stays marked as changed and the queue's modified flag stays
// off until the write message runs. The write then clears the first and sets the second, and
// WM_VX_MODIFIED with 0 takes the second back.
TEST_F(Binding, ReadingTheComposedValueLeavesTheChangedFlagsForTheWrite)
{
    UseSmallServoRows({EditRow("E", 60, 1 | efEditable, 1.0)});
    CParamControl* edit = Window->RegisterControls(60).at(0);
    edit->LoadFromText("5");
    int width = 0;
    EXPECT_EQ(Window->GetRegisterValue(60, width), 5);
    // Anything the read might have posted is handled here, so the two checks that follow would
    // notice a late side effect.
    Drain();
    EXPECT_TRUE(edit->Modified());
    EXPECT_FALSE(Queue.Modified);

    Send(WM_VX_WRITEREG, 60, 0);
    Drain();
    EXPECT_FALSE(edit->Modified());
    EXPECT_TRUE(Queue.Modified);
    Send(WM_VX_MODIFIED, 0, 0);
    EXPECT_FALSE(Queue.Modified);
}

TEST_F(Binding, UnbindingTheThirdOfFourKeepsTheOthersInOrder)
{
    UseSmallServoRows({EditRow("1", 60, 1, 1.0), EditRow("2", 60, 1, 1.0), EditRow("3", 60, 1, 1.0),
                       EditRow("4", 60, 1, 1.0)});
    // A copy, because the unbinding changes the window's own list while the test still needs the
    // old order and the id of the removed control.
    const std::vector<CParamControl*> before = Window->RegisterControls(60);
    ASSERT_EQ(before.size(), 4u);
    Send(WM_VX_UNBINDCONTROL, 60, static_cast<std::intptr_t>(before[2]->Id()));
    EXPECT_EQ(Window->RegisterControls(60), (std::vector<CParamControl*>{before[0], before[1], before[3]}));
    // A control that is not in the list changes nothing.
    Send(WM_VX_UNBINDCONTROL, 60, static_cast<std::intptr_t>(before[2]->Id()));
    EXPECT_EQ(Window->RegisterControls(60).size(), 3u);
    // Register 9000 accepts neither a bind nor a write with any visible effect: the messages
    // return and no write is recorded.
    Send(WM_VX_BINDCONTROL, 9000, static_cast<std::intptr_t>(before[2]->Id()));
    Send(WM_VX_WRITEREG, 9000, 0);
    EXPECT_TRUE(Writes().empty());
}

// Bind messages carry a control's id. An id from the earlier table must find no control after the
// switch, whether its message was queued before or sent later; otherwise a register's list would
// hold a control that is gone.
TEST_F(Binding, RequestsOfControlsFromBeforeAFamilySwitchReachNothing)
{
    Switch(0);
    const TControlId oldId = Find(5, "Max velocity")->Id();
    // A bind still queued while the switch runs, and one sent afterwards.
    PostMessage(Window->Window(), WM_VX_BINDCONTROL, 5, static_cast<std::intptr_t>(oldId));
    Window->SwitchMotorFamily(14);
    Drain();
    Send(WM_VX_BINDCONTROL, 6, static_cast<std::intptr_t>(oldId));
    for (const int reg : {5, 6})
        for (const CParamControl* control : Window->RegisterControls(reg))
            EXPECT_NE(control->Id(), oldId);
    // What remains on register 5 is the new family's own control, and the two module registers
    // have none in this table.
    EXPECT_EQ(Window->RegisterControls(5).size(), 1u);
    EXPECT_TRUE(Window->RegisterControls(4103).empty());
    EXPECT_TRUE(Window->RegisterControls(4143).empty());
}

// The first message number packs two things: the low word is the register and the high word the
// width. 0x00040005 polls register 5 with 4 bytes; 7 has an empty high word and gets 2 bytes. The
// second argument, 9, is handed through, and register 300 yields no poll.
TEST_F(Binding, CyclicReadRequests)
{
    Switch(0);
    Queue.Take();
    Send(WM_VX_POLLREG, 0x00040005, 0);
    Send(WM_VX_POLLREG, 300, 0);
    Send(WM_VX_POLLREG, 7, 9);
    EXPECT_EQ(Queue.Take(), (std::vector<TQueueCall>{{"poll", 5, 0, 4, 0, 255}, {"poll", 7, 0, 2, 9, 255}}));
}

TEST_F(Binding, ModuleOutputsGoToTheModuleRegisterAndComposeNothing)
{
    Switch(0);
    Queue.Take();
    // The value comes from the message and not from the controls, cut to its low word: 0x12345
    // becomes 0x2345.
    Send(WM_VX_WRITEREG, 4103, 0x12345);
    EXPECT_EQ(Queue.Take(), (std::vector<TQueueCall>{{"module", 0x70000, 0x2345, 4, 0, 0}}));
    // No control bound to 4103: nothing is written.
    Switch(14);
    Queue.Take();
    Send(WM_VX_WRITEREG, 4103, 0x12345);
    EXPECT_TRUE(Queue.Take().empty());
}

// One write message per case, with the window's remembered state set by hand first, so that each
// expected flag, warning or box follows from the difference between that state and the value
// written.
TEST_F(Binding, WriteRulesPerFamily)
{
    struct TCase {
        const char* Name;
        int Family;
        int Reg;
        std::intptr_t Extra;
        std::int32_t Value;  // what the bound control holds
        bool Online;
        std::vector<TQueueCall> Writes;
        bool UnsavedInMotor;
        bool Warning7;
        int Boxes;
    };
    // Extra means different things per register. On 37 a 1 repeats the value into register 2; on
    // 113 it causes a second write with the extra cut to six bits, 0x7F to 0x3F. An unsupported
    // mode such as 20 is still written, with one box. On 39 the new 0x200000 joins the reported 9
    // to make 0x200009.
    const TCase cases[] = {
        {"small servo 36 with changed low bits online", 0, 36, 0, 0xA012, true, {{"write", 36, 0xA012, 2, 0, 255}}, true, false, 0},
        {"small servo 36 offline", 0, 36, 0, 0xA012, false, {{"write", 36, 0xA012, 2, 0, 255}}, false, false, 0},
        {"small servo 37 unsupported mode", 0, 37, 0, 20, true, {{"write", 37, 20, 2, 0, 255}}, false, false, 1},
        {"small servo 37 with the mode write", 0, 37, 1, 3, false,
         {{"write", 37, 3, 2, 0, 255}, {"write", 2, 3, 2, 0, 255}}, false, false, 0},
        {"big servo writes 4 bytes", 14, 50, 0, 7, false, {{"write", 50, 7, 4, 0, 255}}, false, false, 0},
        // The offline defaults reported 39 as 9; those bits stay.
        {"big servo 39 online", 14, 39, 0, 0x200000, true, {{"write", 39, 0x200009, 4, 0, 255}}, true, false, 0},
        {"big servo S-curve change", 14, 156, 0, 77, true, {{"write", 156, 77, 4, 0, 255}}, false, true, 0},
        {"big servo output word", 14, 113, 0x7F, 5, false,
         {{"write", 113, 5, 4, 0, 255}, {"write", 113, 0x3F, 4, 0, 255}}, false, false, 0},
        {"stepper 37 with the mode write", 1, 37, 1, 4, false,
         {{"write", 37, 4, 2, 0, 255}, {"write", 2, 4, 2, 0, 255}}, false, false, 0},
        {"a register without controls", 0, 113, 0x7F, 0, false, {}, false, false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->SwitchMotorFamily(-1);
        Switch(c.Family);
        Queue.Take();
        Boxes.Shown.clear();
        // The state goes in after the switch and the emptying of the queue, so neither can
        // overwrite it. FControlBits of 0xA013 against a written 0xA012 marks unsaved data when
        // online, and FLastSCurve of 0 against 77 raises warning 7.
        Window->FOnline = c.Online;
        Window->FFirmwareVersion = 90;
        Window->FControlBits = 0xA013;
        Window->FLastMode = 1;
        Window->FLastSCurve = 0;
        Window->FUnsavedInMotor = false;
        Window->FWarnings[7] = false;
        for (CParamControl* control : Window->RegisterControls(c.Reg))
            control->SetValue(c.Value);
        Send(WM_VX_WRITEREG, c.Reg, c.Extra);
        EXPECT_EQ(Queue.Of("write"), c.Writes);
        EXPECT_EQ(Window->FUnsavedInMotor, c.UnsavedInMotor);
        EXPECT_EQ(Window->FWarnings[7], c.Warning7);
        // A hard stop on a wrong count, since the check below reads the first box and would reach
        // into an empty list.
        ASSERT_EQ(static_cast<int>(Boxes.Shown.size()), c.Boxes);
        if (c.Boxes) {
            EXPECT_EQ(Boxes.Shown[0].Caption, "Unsupported mode");
        }
    }
}

TEST_F(Binding, TheRotaryTableBitsOfAWriteSwitchTheRows)
{
    Switch(14);
    auto* max = dynamic_cast<CParamControlEdit*>(Find(30, "Position/Rot. table -Max."));
    ASSERT_NE(max, nullptr);
    // The user enters the table mode in the edit that shares the register with a check box.
    Find(39, "Table mode")->LoadFromText("16777216");
    Send(WM_VX_WRITEREG, 39, 0);
    ASSERT_EQ(Queue.Of("write").size(), 1u);
    // 16777216 is 0x01000000. The edit was changed by the user, so it decides all the bits it
    // covers, and nothing else from the register is mixed in.
    EXPECT_EQ(Queue.Of("write")[0].Value, 0x01000000);
    EXPECT_FALSE(max->Entry()->isEnabled());
    EXPECT_EQ(Find(30, "Rotary table pos. max")->Visibility(), 0x1FFFFFFFu);
    // The write path leaves the position rows to the motor's answer.
    EXPECT_EQ(Find(25, "Rotary position")->Visibility(), 0u);
}
