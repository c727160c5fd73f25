// The output dialog driven through its controls: the output list by count and family, the
// pulse edits, the cell forms and the refused pulse times.
#include "MotionDialogsFixture.h"

#include "plov/gui/PlovLevelRow.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Errors.h"

#include <string>
#include <vector>

namespace {

using vxtest::RunDialog;

// Fixture for the output dialog tests. It adds a colour check to the shared one, because an edit
// can be disabled without looking so, and the tests hold both to the chosen state.
class PlovWareOutput : public vxtest::MotionDialogsTest {
protected:
    // Compares the edit's own Base colour with the application's Button colour, so the answer does
    // not depend on isEnabled().
    static bool HasFaceColour(const QLineEdit* edit)
    {
        return edit->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Button);
    }
};

TEST_F(PlovWareOutput, APulsedOutputStoresItsTimeAfterStateAndNumber)
{
    PrepareOutput(4);
    const int result = RunDialog(
        Output(),
        [&] {
            Choose(Output().OutputNo(), 2);
            Choose(Output().Output(), vx::TPlovWareOutput::StateHighPulse);
            Output().HighPulse()->setText("250");
        },
        Output().OKButton());
    ASSERT_EQ(result, QDialog::Accepted);
    vx::TElementCells cells{};
    Output().GetCells(cells);
    // The second cell keeps the item in its low three bits and the state above them: 3 << 3 | 2 =
    // 0x1A for a high pulse on item 2. The time 250 ends the value cell as 00 FA, high byte first.
    EXPECT_EQ(Bytes(cells, 5), "00 1A 01 00 FA");

    PrepareOutput(8);
    Output().SetCells(vxtest::SCellWriter().Byte(0).Byte(2 << 3 | 7).Value(12.5).Cells);
    EXPECT_EQ(Output().OutputNo()->ItemIndex(), 7);
    EXPECT_EQ(Output().Output()->ItemIndex(), vx::TPlovWareOutput::StateLowPulse);
    EXPECT_EQ(Output().LowPulse()->text(), "12.5");
}

TEST_F(PlovWareOutput, TheListFollowsTheCountAndTheFamily)
{
    // Rows counts the level rows shown for multiple outputs. It is held apart from Items because
    // the two can differ: three outputs list three items but show eight rows.
    struct SCase {
        int Family;
        int Outputs;
        QStringList Items;
        int Rows;
    };
    const std::vector<SCase> cases = {
        {0, 0, {"Motor error ", "In position "}, 0},
        {1, 0, {}, 0},
        {17, 0, {}, 0},
        {17, 1, {"Output 1"}, 1},
        {0, 2, {"Output 1", "Output 2"}, 2},
        {0, 3, {"Output 1", "Output 2", "Output 3"}, 8},
        {0, 4, {"Output 1", "Output 2", "Output 3", "Output 4"}, 4},
        {0, 6, {"Output 1", "Output 2", "Output 3", "Output 4", "Output 5", "Output 6"}, 6},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << "family " << test.Family << ", " << test.Outputs << " outputs");
        Editor->SetMotorType(test.Family);
        PrepareOutput(test.Outputs);
        EXPECT_EQ(Output().OutputNo()->Items(), test.Items);
        EXPECT_EQ(Output().OutputNo()->ItemIndex(), test.Items.empty() ? -1 : 0);
        int rows = 0;
        // isVisibleTo() tells whether a row would show if its group did, so the count also holds
        // while the dialog is hidden.
        for (int row = 0; row < 8; ++row)
            rows += Output().Row(row)->isVisibleTo(Output().MultipleOutputs()) ? 1 : 0;
        EXPECT_EQ(rows, test.Rows);
        // Four outputs need 4 * 25 + 20 = 120 pixels. With none the formula gives only 20, and the
        // height of the state group is the lower bound.
        EXPECT_EQ(Output().OutputNo()->height(), std::max(test.Outputs * 25 + 20, Output().Output()->height()));
        // QRect::right() and bottom() name the last pixel inside, so + 1 reaches the edge and 8 is
        // the margin after it.
        EXPECT_EQ(Output().width(), Output().OKButton()->geometry().right() + 1 + 8);
        EXPECT_EQ(Output().height(), Output().OutputNo()->geometry().bottom() + 1 + 8);
    }
    // A choice that still exists is kept when the list is rebuilt; the first use starts at output 1.
    EXPECT_EQ(vx::TPlovWareOutput(Prompt).OutputNo()->ItemIndex(), 0);
    PrepareOutput(8);
    Choose(Output().OutputNo(), 5);
    // Item 5 is the last one six outputs offer, the tightest case in which the choice survives.
    PrepareOutput(6);
    EXPECT_EQ(Output().OutputNo()->ItemIndex(), 5);
}

TEST_F(PlovWareOutput, OnlyThePulseOfTheChosenStateIsEditable)
{
    PrepareOutput(4);
    struct SCase {
        int State;
        bool Low;
        bool High;
    };
    // Pulse and plain states alternate, so each step after the first must switch an edit on or
    // off, and a state left over from the step before shows.
    const SCase cases[] = {{vx::TPlovWareOutput::StateHighPulse, false, true},
                           {vx::TPlovWareOutput::StateLow, false, false},
                           {vx::TPlovWareOutput::StateLowPulse, true, false},
                           {vx::TPlovWareOutput::StateHigh, false, false}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.State);
        Choose(Output().Output(), test.State);
        EXPECT_EQ(Output().LowPulse()->isEnabled(), test.Low);
        EXPECT_EQ(Output().HighPulse()->isEnabled(), test.High);
        EXPECT_EQ(HasFaceColour(Output().LowPulse()), !test.Low);
        EXPECT_EQ(HasFaceColour(Output().HighPulse()), !test.High);
    }
    EXPECT_EQ(Output().LowPulse()->maxLength(), 4);
}

TEST_F(PlovWareOutput, MultipleOutputsStoreLevelsAndCareBits)
{
    PrepareOutput(8);
    const int result = RunDialog(
        Output(),
        [&] {
            Choose(Output().OutputStyle(), vx::TPlovWareOutput::Multiple);
            Output().Row(0)->Button(vx::TPlovLevelRow::High)->click();
            Output().Row(2)->Button(vx::TPlovLevelRow::Low)->click();
            Output().Row(7)->Button(vx::TPlovLevelRow::High)->click();
        },
        Output().OKButton());
    ASSERT_EQ(result, QDialog::Accepted);
    EXPECT_FALSE(Output().OutputNo()->isVisibleTo(&Output()));
    vx::TElementCells cells{};
    Output().GetCells(cells);
    // Row n owns bit n. The second cell holds the high rows, 0 and 7: 0x81. The third holds the
    // rows that matter, 0, 2 and 7: 0x85. Low row 2 therefore differs from a don't-care row only
    // in the third cell.
    EXPECT_EQ(Bytes(cells, 3), "01 81 85");

    Output().SetCells(vxtest::SCellWriter().Byte(1).Byte(0x02).Byte(0x06).Cells);
    EXPECT_EQ(Output().Row(1)->Choice(), vx::TPlovLevelRow::High);
    EXPECT_EQ(Output().Row(2)->Choice(), vx::TPlovLevelRow::Low);
    EXPECT_EQ(Output().Row(0)->Choice(), vx::TPlovLevelRow::DontCare);
}

TEST_F(PlovWareOutput, APulseTimeBeyondFourDigitsOrNoNumberIsRefused)
{
    PrepareOutput(4);
    // 3 << 3 | 1 selects the high pulse, which enables the edit under test; a disabled edit could
    // not take the focus checked below.
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Byte(0).Byte(3 << 3 | 1).Value(100);
    // Each text fits the edit's four characters, so it reaches the check uncut.
    for (const char* text : {"abc", "-999", "-1", ""}) {
        SCOPED_TRACE(text);
        Output().SetCells(stored.Cells);
        Prompt.Texts.clear();
        bool focused = false;
        // The focus is read in the callback, while the dialog is still up; after closing it would
        // say nothing about the refusal.
        const int result = Confirm(
            Output(), Output().OKButton(), Output().CancelButton(), [&] { Output().HighPulse()->setText(text); },
            [&] { focused = Output().HighPulse()->hasFocus(); });
        EXPECT_EQ(result, vxtest::StayedOpen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"The pulse time must be 0 to 9999 ms."});
    }
    // Had the save been reached, it converts before it writes.
    vx::TElementCells cells = stored.Cells;
    Output().HighPulse()->setText("abc");
    EXPECT_THROW(Output().GetCells(cells), vx::Exception);
    // The state and number would convert well, so writing them before the time failed would show
    // up here.
    EXPECT_EQ(cells, stored.Cells);

    // Both ends of the range and a fraction are accepted.
    for (const char* text : {"0", "9999", "2.5"}) {
        SCOPED_TRACE(text);
        Output().HighPulse()->setText(text);
        EXPECT_EQ(RunDialog(Output(), {}, Output().OKButton()), QDialog::Accepted);
    }
}

} // namespace
