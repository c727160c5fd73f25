// The move dialog driven through its controls: the layout by move type, the check of a velocity
// change, the cells of every type, the docked output dialog and the input dialog's sensor
// condition.
#include "MotionDialogsFixture.h"
#include "ErrorBoxRecorder.h"

#include "platform/Errors.h"
#include "plov/CommandDescriber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using vxtest::RunDialog;

// The command number passed to the describer so that it reads the cells as a move.
constexpr std::uint8_t MoveCommand = 3;

// The move, input and output dialogs work together here, and their controls keep their contents
// between two showings. A case therefore either loads cells first or builds on what the step
// before left.
class PlovWareMove : public vxtest::MotionDialogsTest {
protected:
    // The move dialog shown, the steps, then OK; the cells saved when it closed.
    int ConfirmMove(const std::function<void()>& steps, vx::TElementCells& cells)
    {
        const int result = RunDialog(Move(), steps, Move().OKButton());
        // Cells are saved only after an accepted dialog, so a refusal leaves the caller's cells as
        // they were.
        if (result == QDialog::Accepted)
            Move().SaveCells(cells);
        return result;
    }
    void Distances(const QString& distance, const QString& change)
    {
        // The type comes first, since the second distance belongs to the velocity change alone.
        Choose(Move().MoveType(), vx::TPlovWareMove::ChangeVelocity);
        Move().GeneralDistance()->setEditText(distance);
        Move().ChangeVelPosition()->setEditText(change);
    }
    std::string RowText(const vx::TElementCells& cells)
    {
        return vx::TCommandDescriber(Program(), 0).DescribeElement(0, MoveCommand, cells);
    }
};

TEST_F(PlovWareMove, AVelocityChangeMustLieBeforeTheTargetInItsDirection)
{
    struct SCase {
        const char* Distance;
        const char* Change;
        const char* Refusal;   // null: OK passes
    };
    // The signs are compared first and the sizes after that, without regard to sign: -1500 lies
    // beyond -1000. Zero does not count as having the same sign as -5, but two zeros pass, and so
    // does a change exactly at the target.
    const SCase cases[] = {
        {"1000", "-10", "The distances must have the same sign!"},
        {"-5", "0", "The distances must have the same sign!"},
        {"-1000", "-1500", "Velocity change distance must be lower than the requested distance!"},
        {"1000", "1500", "Velocity change distance must be lower than the requested distance!"},
        {"1000", "1000", nullptr},
        {"-1000", "-500", nullptr},
        {"0", "0", nullptr},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Distance << " / " << test.Change);
        Prompt.Texts.clear();
        // Both flags start at the opposite of what a refusal must give, so a callback that never
        // runs fails the test.
        bool focused = false;
        bool closable = true;
        const int result = Confirm(
            Move(), Move().OKButton(), Move().CancelButton(), [&] { Distances(test.Distance, test.Change); },
            [&] {
                focused = Move().GeneralDistance()->hasFocus();
                closable = Move().FormCloseQuery();
            });
        if (!test.Refusal) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(Prompt.Texts.empty());
            continue;
        }
        EXPECT_EQ(result, vxtest::StayedOpen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{test.Refusal});
        EXPECT_FALSE(closable);
    }
}

TEST_F(PlovWareMove, ARegisterForEitherDistanceSkipsTheCheck)
{
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first);
        vx::TElementCells cells{};
        const int result = ConfirmMove(
            [&] {
                // As plain numbers these two would be refused for their signs, so passing OK shows
                // that the check was skipped. Index 1 of either box then selects a register in
                // place of the number.
                Distances("1000", "-10");
                (first ? Move().GeneralDistance() : Move().ChangeVelPosition())->setCurrentIndex(1);
            },
            cells);
        ASSERT_EQ(result, QDialog::Accepted);
        EXPECT_TRUE(Prompt.Texts.empty());
        // In the first cell the low bits are the move type, 1 for a velocity change, and 0x20 is
        // the wait for in position. 0x08 marks a register for the distance and 0x10 one for the
        // change position.
        const std::uint8_t registerBit = first ? 0x08 : 0x10;
        EXPECT_EQ(cells[0], 0x21 | registerBit);
        // acceleration, velocity, distance, change distance, new velocity
        const std::string distance = first ? "00 01" : "01 03 E8";
        const std::string change = first ? "00 F6" : "00 01";
        EXPECT_EQ(Bytes(cells, 4 + (first ? 2 : 3) + 2 + 2, 1), "00 00 00 00 " + distance + " " + change + " 00 00");
    }
}

TEST_F(PlovWareMove, WaitingForInPositionIsAChoiceOfRelativeAndAbsoluteMovesOnly)
{
    vx::TElementCells cells{};
    ASSERT_EQ(ConfirmMove(
                  [&] {
                      Choose(Move().MoveType(), vx::TPlovWareMove::Relative);
                      Move().GeneralDistance()->setEditText("4096");
                      // The click takes the check mark away, so bit 0x20 is missing from the first
                      // cell and the description says that the move does not wait.
                      Move().WaitForInPos()->click();
                  },
                  cells),
              QDialog::Accepted);
    EXPECT_EQ(Bytes(cells, 8), "00 00 00 00 00 01 10 00");
    EXPECT_EQ(RowText(cells), "Move (Rel) - dist: 4096 Counts (No wait for in position)");

    bool enabled = true;
    ASSERT_EQ(ConfirmMove(
                  [&] {
                      Choose(Move().MoveType(), vx::TPlovWareMove::SetOutputs);
                      enabled = Move().WaitForInPos()->isEnabled();
                  },
                  cells),
              QDialog::Accepted);
    // For an output move the box is checked and locked, so the cell is 0x20 for the wait plus type
    // 2.
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(Move().WaitForInPos()->isChecked());
    EXPECT_EQ(cells[0], 0x22);

    // Going back to a relative move leaves the box checked, and the distance 4096 is still there
    // from the first dialog. Only the first cell differs from the earlier bytes.
    ASSERT_EQ(ConfirmMove([&] { Choose(Move().MoveType(), vx::TPlovWareMove::Relative); }, cells),
              QDialog::Accepted);
    EXPECT_EQ(Bytes(cells, 8), "20 00 00 00 00 01 10 00");
}

TEST_F(PlovWareMove, EveryTypeComesBackFromItsCells)
{
    // The third element names an output and the fourth a signal with code 5, input 6. The dialogs
    // must offer these before the cells are loaded, or the signal would have no item and OK would
    // be refused.
    PrepareOutput(4);
    PrepareInput(8);
    // The elements are an absolute move without the wait, a velocity change and an output move
    // whose distances are registers, and a sensor move. Between them they use small, large,
    // negative and fractional values.
    const vxtest::SCellWriter stored[] = {
        vxtest::SCellWriter().Byte(0x03).Value(500).Value(-1.5).Value(250000),
        vxtest::SCellWriter().Byte(0x29).Value(0).Value(300).Value(2).Value(-70).Value(1000),
        vxtest::SCellWriter().Byte(0x2A).Value(10).Value(20).Value(0).Byte(0).Byte(3 << 3 | 2).Value(300),
        vxtest::SCellWriter().Byte(0x24).Value(1).Value(2).Value(3).Value(40).Byte(5 << 2 | 3),
    };
    for (const vxtest::SCellWriter& element : stored) {
        SCOPED_TRACE(Bytes(element.Cells, element.Cursor));
        Move().LoadCells(element.Cells);
        vx::TElementCells cells{};
        ASSERT_EQ(ConfirmMove({}, cells), QDialog::Accepted);
        EXPECT_EQ(Bytes(cells, element.Cursor + 1), Bytes(element.Cells, element.Cursor + 1));
    }
}

TEST_F(PlovWareMove, TheLayoutFollowsTheMoveType)
{
    struct SCase {
        int Type;
        const char* PosLabel;
        // A function without captures picks the control that ends the dialog on the right. The
        // lambdas state QWidget* as their return type because the pointer types must match
        // exactly.
        QWidget* (*Extra)(vx::TPlovWareMove&);
    };
    const SCase cases[] = {
        {vx::TPlovWareMove::Relative, "Distance", [](vx::TPlovWareMove& m) -> QWidget* { return m.OKButton(); }},
        {vx::TPlovWareMove::ChangeVelocity, "Distance",
         [](vx::TPlovWareMove& m) -> QWidget* { return m.ChangeVelGroup(); }},
        {vx::TPlovWareMove::Absolute, "Position", [](vx::TPlovWareMove& m) -> QWidget* { return m.OKButton(); }},
        {vx::TPlovWareMove::Sensor, "Distance", [](vx::TPlovWareMove& m) -> QWidget* { return m.SensorGroup(); }},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.Type);
        // The layout is read after Cancel; sizes and isVisibleTo still hold when the dialog is
        // closed.
        RunDialog(Move(), [&] { Choose(Move().MoveType(), test.Type); }, Move().CancelButton());
        EXPECT_EQ(Move().PosLabel()->text(), test.PosLabel);
        EXPECT_EQ(Move().width(), test.Extra(Move())->geometry().right() + 1 + 8);
        EXPECT_EQ(Move().height(), Move().GeneralGroup()->geometry().bottom() + 1 + 8);
        EXPECT_EQ(Move().ChangeVelGroup()->isVisibleTo(&Move()), test.Type == vx::TPlovWareMove::ChangeVelocity);
        EXPECT_EQ(Move().SensorGroup()->isVisibleTo(&Move()), test.Type == vx::TPlovWareMove::Sensor);
        EXPECT_FALSE(Output().isVisibleTo(&Move()));
    }
    // Both groups use the same place, so at most one of them may be shown for a type.
    EXPECT_EQ(Move().SensorGroup()->pos(), Move().ChangeVelGroup()->pos());
}

TEST_F(PlovWareMove, TheOutputDialogIsDockedForAnOutputMove)
{
    PrepareOutput(8);
    QRect panel;
    bool docked = false;
    RunDialog(
        Move(),
        [&] {
            Choose(Move().MoveType(), vx::TPlovWareMove::SetOutputs);
            // Parent, visibility and geometry are recorded while the move dialog is open with the
            // output dialog as its child.
            docked = Output().parentWidget() == &Move() && Output().isVisibleTo(&Move());
            panel = Output().geometry();
        },
        Move().CancelButton());
    EXPECT_TRUE(docked);
    EXPECT_EQ(panel.topLeft(), QPoint(Move().GeneralGroup()->geometry().right() + 1,
                                      Move().MoveType()->geometry().bottom() + 1));
    // The docked dialog is cut to its two groups, which leaves its own buttons outside the panel.
    EXPECT_EQ(panel.width(), Output().Output()->geometry().right() + 1);
    EXPECT_EQ(panel.height(), Output().OutputNo()->geometry().bottom() + 1);
    EXPECT_EQ(Move().width(), panel.right() + 1 + 8);
    // The taller of the two, panel or general group, decides the height.
    EXPECT_EQ(Move().height(), std::max(panel.bottom() + 1 + 8, Move().GeneralGroup()->geometry().bottom() + 1 + 8));

    // The editor's own "Set outputs" takes it out again.
    PrepareOutput(8);
    // PrepareOutput has to turn the child back into a window of its own, or it could not be run as
    // a dialog in the next step.
    EXPECT_TRUE(Output().isWindow());
    EXPECT_EQ(RunDialog(Output(), {}, Output().OKButton()), QDialog::Accepted);
}

TEST_F(PlovWareMove, AnOutputMoveRefusesAPulseTimeItCannotStore)
{
    PrepareOutput(4);
    const vxtest::SCellWriter stored =
        vxtest::SCellWriter().Byte(0x22).Value(0).Value(0).Value(100).Byte(0).Byte(3 << 3 | 1).Value(50);
    for (const char* text : {"abc", "-999"}) {
        SCOPED_TRACE(text);
        Prompt.Texts.clear();
        // Loading again restores the pulse time of 50 that the previous text replaced.
        Move().LoadCells(stored.Cells);
        vx::TElementCells cells = stored.Cells;
        bool focused = false;
        const int result = Confirm(
            Move(), Move().OKButton(), Move().CancelButton(), [&] { Output().HighPulse()->setText(text); },
            [&] {
                focused = Output().HighPulse()->hasFocus();
                // The second OK click, made while the dialog is open, must be refused in the same
                // way, hence two messages in the list.
                Move().OKButton()->click();
            });
        EXPECT_EQ(result, vxtest::StayedOpen);
        EXPECT_TRUE(focused);
        EXPECT_EQ(Prompt.Texts, (std::vector<std::string>(2, "The pulse time must be 0 to 9999 ms.")));
    }
    // Had the save been reached, it converts before it writes.
    vx::TElementCells cells = stored.Cells;
    Output().HighPulse()->setText("abc");
    // The bad text is handed straight to SaveCells, past the check on OK. It must throw before the
    // first cell is written, so that the stored element stays whole.
    EXPECT_THROW(Move().SaveCells(cells), vx::Exception);
    EXPECT_EQ(cells, stored.Cells);
}

TEST_F(PlovWareMove, ASensorMoveStoresTheSignalCode)
{
    // Four inputs: motor error is the fifth item of the list, and code 8 in the cell.
    PrepareInput(4);
    vx::TElementCells cells{};
    const int result = ConfirmMove(
        [&] {
            Choose(Move().MoveType(), vx::TPlovWareMove::Sensor);
            Move().SensorDistance()->setEditText("50");
            // This has to be arranged before the click below, because the click opens the input
            // dialog and returns only when that dialog has closed.
            vxtest::OnNextDialog(
                [&] {
                    Choose(Input().Input(), 4);
                    Choose(Input().Condition(), 1);
                },
                Input().OKButton());
            Move().InputCondition()->click();
        },
        cells);
    ASSERT_EQ(result, QDialog::Accepted);
    // 24 is the wait plus type 4. Acceleration, velocity and distance follow as zeros, then 00 32
    // for the safety distance of 50, and last 21 for code 8 with condition 1.
    EXPECT_EQ(Bytes(cells, 10), "24 00 00 00 00 00 00 00 32 21");
    EXPECT_EQ(RowText(cells), "Move (Rel) - dist: 0 Counts Safety dist: 50 Counts Sensor: motor error=high");

    Move().LoadCells(cells);
    // Code 8 has to lead back to item 4 and not to a ninth item.
    EXPECT_EQ(Input().Input()->ItemIndex(), 4);
}

TEST_F(PlovWareMove, ASensorMoveWithoutASignalIsRefused)
{
    PrepareInput(4);
    // Stored for input 5 of a larger module.
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Byte(0x24).Value(0).Value(0).Value(0).Value(0).Byte(4 << 2);
    Move().LoadCells(stored.Cells);
    EXPECT_EQ(Input().Input()->ItemIndex(), -1);
    EXPECT_EQ(Confirm(Move(), Move().OKButton(), Move().CancelButton(), {}), vxtest::StayedOpen);
    EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"Choose an input signal."});
}

TEST_F(PlovWareMove, ASensorMoveKeepsItsOneCellFormAfterAJumpCondition)
{
    // The input dialog last shown for a conditional jump with a multiple condition.
    PrepareInput(8);
    // The 2 skips two leading cells, so the condition begins with the 1 of the multiple form.
    Input().SetCells(vxtest::SCellWriter().Byte(0).Byte(0).Byte(1).Byte(0x03).Byte(0x0C).Byte(0).Cells, 2);
    ASSERT_EQ(RunDialog(Input(), {}, Input().OKButton()), QDialog::Accepted);
    ASSERT_EQ(Input().InputStyle()->ItemIndex(), vx::TPlovWareInput::Multiple);

    Move().LoadCells(vxtest::SCellWriter().Byte(0x24).Value(0).Value(0).Value(0).Value(0).Byte(2 << 2 | 1).Cells);
    vx::TElementCells cells{};
    // The single form is switched off after loading, so SaveCells must choose it again itself. It
    // then writes the one byte 2 << 2 | 1, or 09, and the two cells behind it stay 0; a multiple
    // condition would take four cells.
    Input().SetSingleOnly(false);
    Move().SaveCells(cells);
    EXPECT_EQ(Bytes(cells, 12), "24 00 00 00 00 00 00 00 00 09 00 00");
}

TEST_F(PlovWareMove, AbsoluteMovesBelongToRelativePlusAbsolutePrograms)
{
    Program().SetProgramMode(vx::pmEndlessRelative);
    // A stored absolute move must still be shown with its position in such a program, although its
    // button can no longer be chosen.
    Move().LoadCells(vxtest::SCellWriter().Byte(0x23).Value(0).Value(0).Value(-2000).Cells);
    bool enabled = true;
    RunDialog(Move(), [&] { enabled = Move().MoveType()->Button(vx::TPlovWareMove::Absolute)->isEnabled(); },
              Move().CancelButton());
    EXPECT_FALSE(enabled);
    EXPECT_EQ(Move().MoveType()->ItemIndex(), vx::TPlovWareMove::Absolute);
    EXPECT_EQ(Move().GeneralDistance()->currentText(), "-2000");

    Program().SetProgramMode(vx::pmRelativeAbsolute);
    // The dialog is run again because the button is set when it is shown.
    RunDialog(Move(), [&] { enabled = Move().MoveType()->Button(vx::TPlovWareMove::Absolute)->isEnabled(); },
              Move().CancelButton());
    EXPECT_TRUE(enabled);
}

TEST_F(PlovWareMove, ATextThatIsNoNumberFailsTheSaveAndLeavesTheCells)
{
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Byte(0x21).Value(1).Value(2).Value(3).Value(2).Value(5);
    // The velocity change check does not read these three fields, so OK passes and the conversion
    // fails only in SaveCells. A decimal comma and an empty text are no numbers either.
    const std::vector<std::function<void()>> spoil = {
        [&] { Move().GeneralAcceleration()->setText("fast"); },
        [&] { Move().GeneralVelocity()->setText("1,5"); },
        [&] { Move().ChangeVelVelocity()->setText(""); },
    };
    for (std::size_t i = 0; i < spoil.size(); ++i) {
        SCOPED_TRACE(i);
        // Loading again clears the text spoiled in the pass before, so each pass has a single bad
        // field.
        Move().LoadCells(stored.Cells);
        vx::TElementCells cells = stored.Cells;
        ASSERT_EQ(RunDialog(Move(), spoil[i], Move().OKButton()), QDialog::Accepted);
        EXPECT_THROW(Move().SaveCells(cells), vx::Exception);
        EXPECT_EQ(cells, stored.Cells);
    }

    // In a velocity change the check itself cannot read the distance and keeps the dialog open.
    Move().LoadCells(stored.Cells);
    // The recorder must exist before OK is clicked, as it collects the error text raised by the
    // unreadable distance.
    vxtest::TErrorBoxRecorder errors;
    const int result = Confirm(Move(), Move().OKButton(), Move().CancelButton(),
                               [&] { Move().GeneralDistance()->setEditText("1,5"); });
    EXPECT_EQ(result, vxtest::StayedOpen);
    EXPECT_EQ(errors.Texts(), QStringList{"'1,5' is not a valid floating point value"});
}

TEST_F(PlovWareMove, TheCloseBoxWaitsForAButton)
{
    bool stayed = false;
    RunDialog(
        Move(),
        [&] {
            // Closing is refused while neither button has been used; after Cancel the same query
            // allows it.
            Move().close();
            stayed = Move().isVisible();
        },
        Move().CancelButton());
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(Move().FormCloseQuery());
}

} // namespace
