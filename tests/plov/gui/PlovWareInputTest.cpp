// The input condition dialog driven through its controls: the signal list by the number of
// inputs, the single and multiple cell forms, and the refusal of a condition without a signal.
#include "MotionDialogsFixture.h"

#include "plov/gui/PlovLevelRow.h"

#include <QGroupBox>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using vxtest::RunDialog;

// The cases set the number of inputs with PrepareInput first, because the signal list and the
// meaning of a stored code depend on it. They then load cells or work the controls, and compare
// the bytes that come back.
class PlovWareInput : public vxtest::MotionDialogsTest {
protected:
    // The dialog loaded from the cells of a wait for inputs, then OK; the cells it gives back.
    vx::TElementCells RoundTrip(const vx::TElementCells& stored, int* result = nullptr)
    {
        Input().SetCells(stored);
        // The cells start at zero and GetCells runs only after an accepted dialog, so a refused OK
        // returns zeros and not the stored bytes.
        vx::TElementCells cells{};
        const int outcome = Confirm(Input(), Input().OKButton(), Input().CancelButton(), {});
        if (result)
            *result = outcome;
        if (outcome == QDialog::Accepted)
            Input().GetCells(cells);
        return cells;
    }
};

TEST_F(PlovWareInput, WithoutInputsOnlyMotorErrorAndInPositionAreListed)
{
    PrepareInput(0);
    EXPECT_EQ(Input().Input()->Items(), (QStringList{"Motor error ", "In position "}));
    // The first cell, 0, selects the single form. The second holds the signal code above two bits
    // of condition: code 8 is motor error, so 8 << 2 | 1 is 33, the 21 hex expected below.
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Byte(0).Byte(8 << 2 | 1);
    Input().SetCells(stored.Cells);
    EXPECT_EQ(Input().Input()->ItemIndex(), 0);
    EXPECT_EQ(Input().Condition()->ItemIndex(), 1);
    EXPECT_EQ(Bytes(RoundTrip(stored.Cells), 2), "00 21");
}

TEST_F(PlovWareInput, TheListAndTheRowsFollowTheNumberOfInputs)
{
    PrepareInput(3);
    EXPECT_EQ(Input().Input()->Items(),
              (QStringList{"Input 1", "Input 2", "Input 3", "Motor error ", "In position "}));
    // Each of the five items takes 25 pixels, 125 in all for three inputs and the two drive
    // signals.
    EXPECT_EQ(Input().Input()->height(), 3 * 25 + 50);
    EXPECT_EQ(Input().MultipleInputs()->height(), Input().Input()->height() + 25);
    // QRect::right() is the last pixel inside the rectangle, so 1 is added before the 8 pixel
    // margin.
    EXPECT_EQ(Input().width(), Input().MultipleInputs()->geometry().right() + 1 + 8);
    EXPECT_EQ(Input().height(), Input().MultipleInputs()->geometry().bottom() + 1 + 8);

    RunDialog(Input(), [&] { Choose(Input().InputStyle(), vx::TPlovWareInput::Multiple); }, Input().CancelButton());
    std::vector<QString> shown;
    // isVisibleTo tells whether a row would show if its group were shown, so it can be asked after
    // the dialog has closed. The loop visits all ten rows: 0 to 7 are the inputs, 8 is motor error
    // and 9 is in position.
    for (int row = 0; row < 10; ++row)
        if (Input().Row(row)->isVisibleTo(Input().MultipleInputs()))
            shown.push_back(Input().Row(row)->Caption()->text());
    EXPECT_EQ(shown, (std::vector<QString>{"Input 1", "Input 2", "Input 3", "Motor error", "In position"}));
    // The unused rows 3 to 7 leave no gap: motor error moves up to one row pitch, 19 pixels, below
    // input 3.
    EXPECT_EQ(Input().Row(8)->y(), Input().Row(2)->y() + 19);
    EXPECT_EQ(Input().Row(9)->y(), Input().Row(8)->y() + 19);
    EXPECT_FALSE(Input().Input()->isVisibleTo(&Input()));
    EXPECT_TRUE(Input().AndOr()->isVisibleTo(&Input()));

    // With fewer inputs the list shrinks to the condition group's height.
    PrepareInput(1);
    EXPECT_EQ(Input().Input()->height(), Input().Condition()->height());
}

TEST_F(PlovWareInput, AMultipleConditionStoresLevelsCareBitsAndTheOperand)
{
    PrepareInput(8);
    vx::TElementCells cells{};
    const int result = RunDialog(
        Input(),
        [&] {
            Choose(Input().InputStyle(), vx::TPlovWareInput::Multiple);
            // All rows are set to "don't care" first, so that the care bits in the result come
            // from the two rows chosen next.
            for (int row = 0; row < 10; ++row)
                Input().Row(row)->Button(vx::TPlovLevelRow::DontCare)->click();
            Input().Row(0)->Button(vx::TPlovLevelRow::High)->click();
            Input().Row(1)->Button(vx::TPlovLevelRow::Low)->click();
            Choose(Input().AndOr(), 0);
        },
        Input().OKButton());
    ASSERT_EQ(result, QDialog::Accepted);
    Input().GetCells(cells);
    // Byte 1 holds the levels of inputs 1 to 8, here bit 0 for input 1 at high. In byte 2 bits 0
    // and 1 are the levels of motor error and in position, and the care bits start at bit 2, so
    // caring for inputs 1 and 2 gives 0C. The last byte is 0 for "And" with no further care bits.
    EXPECT_EQ(Bytes(cells, 4), "01 01 0C 00");

    // Every signal and the "Or" come back from the cells as they were stored.
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Byte(1).Byte(0x81).Byte(0x02 | 0xFC).Byte(0x80 | 0x0E);
    Input().SetCells(stored.Cells);
    EXPECT_EQ(Input().InputStyle()->ItemIndex(), vx::TPlovWareInput::Multiple);
    EXPECT_EQ(Input().Row(0)->Choice(), vx::TPlovLevelRow::High);
    EXPECT_EQ(Input().Row(1)->Choice(), vx::TPlovLevelRow::Low);
    EXPECT_EQ(Input().Row(6)->Choice(), vx::TPlovLevelRow::DontCare);
    EXPECT_EQ(Input().Row(7)->Choice(), vx::TPlovLevelRow::High);
    EXPECT_EQ(Input().Row(8)->Choice(), vx::TPlovLevelRow::Low);
    EXPECT_EQ(Input().Row(9)->Choice(), vx::TPlovLevelRow::High);
    EXPECT_EQ(Input().AndOr()->ItemIndex(), 1);
    EXPECT_EQ(Bytes(RoundTrip(stored.Cells), 4), "01 81 FE 8E");
}

TEST_F(PlovWareInput, StoredSignalCodesMapToTheListAndBack)
{
    struct SCase {
        int Inputs;
        int Code;
        const char* Item;   // null: no item chosen
    };
    // Codes 8 and 9 keep their meaning whatever the number of inputs, while an input code at or
    // above that number selects nothing. With four inputs, code 3 is input 4, code 4 has no item,
    // and code 8 is the fifth item.
    const SCase cases[] = {
        {8, 0, "Input 1"},     {8, 7, "Input 8"},     {8, 8, "Motor error "}, {8, 9, "In position "},
        {4, 3, "Input 4"},     {4, 8, "Motor error "}, {4, 9, "In position "}, {4, 4, nullptr},
        {4, 6, nullptr},       {4, 7, nullptr},       {8, 10, nullptr},      {0, 15, nullptr},
        {0, 0, nullptr},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Inputs << " inputs, code " << test.Code);
        PrepareInput(test.Inputs);
        const vxtest::SCellWriter stored =
            vxtest::SCellWriter().Byte(0).Byte(static_cast<std::uint8_t>(test.Code << 2 | 3));
        // The recorded messages are emptied for each case, so that the comparison below sees this
        // case's refusal alone.
        Prompt.Texts.clear();
        int result = 0;
        const vx::TElementCells cells = RoundTrip(stored.Cells, &result);
        if (!test.Item) {
            EXPECT_EQ(Input().Input()->ItemIndex(), -1);
            EXPECT_EQ(result, vxtest::StayedOpen);
            EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"Choose an input signal."});
            continue;
        }
        ASSERT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(Input().Input()->Button(Input().Input()->ItemIndex())->text(), test.Item);
        // The condition in the low two bits, 3 in every case, has to survive together with the
        // code.
        EXPECT_EQ(cells[1], stored.Cells[1]);
    }
}

TEST_F(PlovWareInput, OkWaitsForASignalToBeChosen)
{
    // A wait for inputs stored for input 5 under a motor with four.
    PrepareInput(4);
    // 0x11 is code 4 with condition 1, one past the last code that four inputs offer.
    Input().SetCells(vxtest::SCellWriter().Byte(0).Byte(0x11).Cells);
    vx::TElementCells cells{};
    int refused = 0;
    const int result = RunDialog(
        Input(),
        [&] {
            // This first OK has to be refused while the dialog is still running. Choosing item 2
            // afterwards lets the closing OK pass, and the condition 1 that was loaded stays: 2 <<
            // 2 | 1 is 9.
            Input().OKButton()->click();
            refused = Input().isVisible() ? vxtest::StayedOpen : 0;
            Choose(Input().Input(), 2);
        },
        Input().OKButton());
    EXPECT_EQ(refused, vxtest::StayedOpen);
    EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"Choose an input signal."});
    ASSERT_EQ(result, QDialog::Accepted);
    Input().GetCells(cells);
    EXPECT_EQ(Bytes(cells, 2), "00 09");
}

TEST_F(PlovWareInput, TheSingleOnlyFormIsOneCellOfCodeAndCondition)
{
    PrepareInput(4);
    // In this form the first cell is itself code and condition, not the choice between single and
    // multiple. It is set before the cells are loaded, so that 9 << 2 | 2, or 26 hex, is read as
    // in position with condition 2.
    Input().SetSingleOnly(true);
    Input().SetCells(vxtest::SCellWriter().Byte(9 << 2 | 2).Cells);
    EXPECT_EQ(Input().Input()->Button(Input().Input()->ItemIndex())->text(), "In position ");
    EXPECT_EQ(Input().Condition()->ItemIndex(), 2);
    // Starting at true makes the check fail if the step never runs.
    bool multipleEnabled = true;
    const int result = RunDialog(
        Input(), [&] { multipleEnabled = Input().InputStyle()->Button(1)->isEnabled(); }, Input().OKButton());
    EXPECT_FALSE(multipleEnabled);
    ASSERT_EQ(result, QDialog::Accepted);
    vx::TElementCells cells{};
    // 5A marks the cell behind the condition, and finding it again shows that GetCells writes one
    // cell only.
    cells[1] = 0x5A;
    Input().GetCells(cells);
    EXPECT_EQ(Bytes(cells, 2), "26 5A");

    // The editor's own elements enable "Multiple" again.
    Input().SetSingleOnly(false);
    RunDialog(Input(), [&] { multipleEnabled = Input().InputStyle()->Button(1)->isEnabled(); },
              Input().CancelButton());
    EXPECT_TRUE(multipleEnabled);
}

} // namespace
