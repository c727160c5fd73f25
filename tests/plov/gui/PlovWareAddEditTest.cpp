// Adding rows from the palette and editing them in their dialogs, and the editor's buttons that
// report to the main window.
#include "EditingFixture.h"

#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareComparison.h"
#include "plov/gui/PlovWareFastVOX.h"
#include "plov/gui/PlovWareInput.h"
#include "plov/gui/PlovWareMove.h"
#include "plov/gui/PlovWareOutput.h"
#include "plov/gui/PlovWarePosition.h"
#include "plov/gui/PlovWareWaitTime.h"
#include "plov/gui/PlovWareZeroSearch.h"
#include "plov/gui/PlovWareVar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace vxtest {
namespace {

// Drives the editor the way a user does, through row buttons, row labels, the row menu and the
// panel buttons, and checks the program, the editor's markers and the reported events afterwards.
// A test first queues its answers in Steps, one for each modal dialog in the order they open, and
// then performs the click that opens them. An empty Steps afterwards proves that each scripted
// dialog really came up, and Shown holds the dialogs that were met. Adding a row takes two
// answers, the palette's and then the command's own dialog; editing a row takes one.
class AddEdit : public EditingTest {
protected:
    void DoubleClick(QLabel* label)
    {
        // sendEvent delivers the event before it returns, so an event on the stack is enough and a
        // dialog opened by the double click has already been answered when the caller goes on.
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &click);
    }
    // The dialog as the user left it, OK'd.
    static TDialogStep Answer(int result)
    {
        // The result is captured by value because the step runs long after Answer has returned.
        return [result](QDialog&) { return result; };
    }
    vx::TPlovWareWaitTime& WaitTime() { return Motion.WaitTime(); }
};

TEST_F(AddEdit, EachCommandFromThePaletteOpensItsOwnDialog)
{
    struct Case {
        std::uint8_t Id;
        QDialog* Dialog;
    };
    // Some commands share a dialog: 2 and 13, 4 and 5, 11 and 14. For those the dialog alone does
    // not prove the right command, so the stored ID and, for two of the pairs, the dialog's mode
    // are checked too.
    const Case cases[] = {
        {2, &Motion.Input()},         {3, &Motion.Move()},          {4, &Motion.Position()},
        {5, &Motion.Position()},      {6, &Motion.Output()},        {7, &Motion.ZeroSearch()},
        {8, &Motion.WaitTime()},      {9, &Calculator.Comment()},   {10, &Registers.SetReg()},
        {11, &Registers.Register()},  {12, &Registers.SetMode()},   {13, &Motion.Input()},
        {14, &Registers.Register()},  {15, &Calculator.FastVOX()},  {16, &Calculator.BinaryCommand()},
        {17, &Calculator.Calculator()}, {18, &Calculator.Comparison()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Id));
        // The row has to be empty again, since a click on the button of an occupied row opens
        // nothing.
        Program().RemoveElement(3);
        Shown.clear();
        // Set to the opposite of what commands 2 and 13 need, so that the check at the end of the
        // loop shows that the editor itself switched it off.
        Motion.Input().SetSingleOnly(true);
        Steps = {Choose(c.Id), Answer(QDialog::Accepted)};
        ClickRow(3);
        EXPECT_TRUE(Steps.empty());
        EXPECT_EQ(Shown, (std::vector<QDialog*>{Palette.get(), c.Dialog}));
        EXPECT_EQ(CommandAt(3), c.Id);
        // A new jump points at its own row, here 3, and waits for the user to choose a target. The
        // choice is ended so that it does not reach into the next case.
        if (vx::GetHasJump(c.Id)) {
            EXPECT_EQ(TargetAt(3), 3);
            EXPECT_EQ(Editor->JumpSource(), 3);
            Editor->EndJumpTargetChoice();
        }
        // Commands 4 and 5 differ in this flag of their common dialog: true for 4, false for 5.
        if (c.Id == 4 || c.Id == 5)
            EXPECT_EQ(Motion.Position().SetPosition(), c.Id == 4);
        if (c.Id == 2 || c.Id == 13)
            EXPECT_FALSE(Motion.Input().SingleOnly());
    }
}

TEST_F(AddEdit, AConditionalJumpKeepsItsConditionAfterTheTarget)
{
    // The condition as the untouched dialog writes it, to compare with the row. In the row the
    // first two cells are the jump target, high byte first, so row 5 reads "00 05" and the same
    // four condition cells follow from cell 2.
    vx::TElementCells plain{};
    Motion.Input().GetCells(plain, 0);
    Steps = {Choose(2), Answer(QDialog::Accepted)};
    ClickRow(5);
    const vx::TElementCells cells = CellsAt(5);
    EXPECT_EQ(HexText(std::span(cells).first(2)), "00 05");
    EXPECT_EQ(HexText(std::span(cells).subspan(2, 4)), HexText(std::span(plain).first(4)));
}

TEST_F(AddEdit, AWaitIsAddedAndEditedThroughItsDialog)
{
    Steps = {Choose(8), Ok([this] { WaitTime().Time()->setText("250"); })};
    ClickRow(2);
    ASSERT_EQ(CommandAt(2), 8);
    EXPECT_TRUE(Editor->ProgramModified());
    const QString shown = Editor->RowDescLabel(2)->text();
    EXPECT_TRUE(shown.contains("250")) << shown.toStdString();

    // Puts the markers back to the transferred state; without this the checks after the edit would
    // pass on what adding the row had left behind.
    AsTransferred();
    QString loaded;
    Steps = {Ok([&] {
        loaded = WaitTime().Time()->text();
        WaitTime().Time()->setText("300");
    })};
    DoubleClick(Editor->RowDescLabel(2));
    EXPECT_TRUE(Steps.empty());
    EXPECT_EQ(loaded, "250");
    EXPECT_TRUE(Editor->RowDescLabel(2)->text().contains("300"));
    EXPECT_TRUE(Editor->ProgramModified());
    // AsTransferred leaves a checksum other than -1, so -1 shows that the edit has dropped it.
    EXPECT_EQ(Editor->State().ExpectedChecksum(), -1);

    // A click on the button of a row that holds a command does nothing.
    ClickRow(2);
    // The three are the palette and the wait dialog from adding, and the wait dialog from editing.
    // A fourth would mean that the last click had opened something.
    EXPECT_EQ(Shown.size(), 3u);
}

TEST_F(AddEdit, ARemarkIsTypedAndEditedAsText)
{
    vx::TPlovWareComment& comment = Calculator.Comment();
    Steps = {Choose(9), Ok([&] { comment.Comment()->setText("Cost 5 €"); })};
    ClickRow(0);
    // The euro sign is held in the program as the single byte 0x80, as in Windows-1252, and has to
    // come back as the same character when the dialog loads the remark.
    EXPECT_EQ(Program().GetRemark(0), "Cost 5 \x80");
    QString loaded;
    Steps = {Ok([&] {
        loaded = comment.Comment()->text();
        comment.Comment()->setText("changed");
    })};
    DoubleClick(Editor->RowNumberLabel(0));
    EXPECT_EQ(loaded, "Cost 5 €");
    EXPECT_EQ(Program().GetRemark(0), "changed");
}

TEST_F(AddEdit, ACalculatorRowStartsFromTheLastCalculator)
{
    vx::TPlovWareCalculator& calc = Calculator.Calculator();
    Steps = {Choose(17), Ok([&] {
                 // A failed ASSERT here leaves just this lambda, not the test; the checks after
                 // the click then have to catch the wrong row.
                 ASSERT_GE(Pick(*calc.ArgCombo(0), "20 - "), 0);
                 ASSERT_GE(Pick(*calc.OpCombo(1), "+"), 0);
                 Type(*calc.ArgCombo(1), "5");
                 ASSERT_GE(Pick(*calc.TargetCombo(), "10 - "), 0);
             })};
    ClickRow(0);
    ASSERT_EQ(CommandAt(0), 17);
    Steps = {Choose(17), Ok()};
    ClickRow(1);
    ASSERT_EQ(CommandAt(1), 17);
    EXPECT_EQ(HexText(CellsAt(1)), HexText(CellsAt(0)));
    // Two blank rows would also be equal, so the first comparison proves something only together
    // with this one.
    EXPECT_NE(HexText(CellsAt(1)), HexText(vx::TElementCells{}));
}

TEST_F(AddEdit, CancelLeavesProgramMarkersAndClipboard)
{
    struct Case {
        const char* Name;
        // A function rather than a finished queue, so that each case builds its steps when its
        // turn comes.
        std::function<std::deque<TDialogStep>()> Steps;
        int Row;
        bool Edit;
    };
    const Case cases[] = {
        {"palette", [] { return std::deque<TDialogStep>{Cancel()}; }, 5, false},
        {"dialog", [this] { return std::deque<TDialogStep>{Choose(8), Cancel()}; }, 5, false},
        {"jump's dialog", [this] { return std::deque<TDialogStep>{Choose(18), Cancel()}; }, 5, false},
        {"edit", [] { return std::deque<TDialogStep>{Cancel()}; }, 1, true},
    };
    Program().SetRemark(0, "note");
    Program().SetElement(1, 8, SCellWriter().Value(100).Cells);
    Editor->Redraw();
    Editor->CopyToClip(0);
    // Has to follow the preparation, so that a marker changed later can come only from the
    // cancelled action.
    AsTransferred();
    const std::string before = HexText(CellsAt(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Steps = c.Steps();
        if (c.Edit)
            DoubleClick(Editor->RowDescLabel(c.Row));
        else
            ClickRow(c.Row);
        EXPECT_TRUE(Steps.empty());
        EXPECT_EQ(Program().Elements().size(), 2u);
        EXPECT_EQ(HexText(CellsAt(1)), before);
        EXPECT_FALSE(Editor->ProgramModified());
        EXPECT_TRUE(Editor->ProgramTransferred());
        EXPECT_NE(Editor->State().ExpectedChecksum(), -1);
        EXPECT_EQ(Editor->ClipRemark(), "note");
        // -1 means that no target choice is pending. It matters most for the jump's dialog, where
        // OK would have started one.
        EXPECT_EQ(Editor->JumpSource(), -1);
    }
}

TEST_F(AddEdit, EditingAJumpStartsItsTargetChoiceAndARowOf0DoesNothing)
{
    AddJump(2, 0);
    Program().SetElement(3, 0);
    Editor->Redraw();
    // Row 3 goes first: editing the jump in row 2 marks the program as modified, which would hide
    // a wrong mark from row 3.
    DoubleClick(Editor->RowDescLabel(3));
    EXPECT_FALSE(Editor->ProgramModified());
    DoubleClick(Editor->RowDescLabel(2));
    EXPECT_EQ(Editor->JumpSource(), 2);
    EXPECT_TRUE(Editor->JumpCursorOn());
    EXPECT_TRUE(Editor->ProgramModified());
    // Command 1 is edited without a dialog; the double click goes straight to choosing the target.
    EXPECT_TRUE(Shown.empty());
    // A double click on an empty row's text adds there.
    Steps = {Cancel()};
    DoubleClick(Editor->RowDescLabel(6));
    EXPECT_EQ(Shown, std::vector<QDialog*>{Palette.get()});
}

TEST_F(AddEdit, ReplacePutsTheNewCommandInPlaceOfTheOld)
{
    Program().SetRemark(0, "old");
    Program().SetRemark(1, "next");
    Editor->Redraw();
    Steps = {Choose(8), Ok([this] { WaitTime().Time()->setText("40"); })};
    MenuItem(0, "&Replace");
    EXPECT_EQ(CommandAt(0), 8);
    // The remark in row 1 shows that replacing neither moves nor overwrites the row that follows.
    EXPECT_EQ(Program().GetRemark(1), "next");
}

TEST_F(AddEdit, TheNewProgramButtonsShowTheSheetFirstWithoutAMotor)
{
    struct Case {
        bool Online;
        bool Endless;
        std::vector<SPlovEventRecord> Events;
    };
    // Offline, the request to show the sheet has to come before the change of program; online
    // there is no such request. Comparing whole vectors checks the order as well as the content.
    const Case cases[] = {
        {false, true, {{vx::peShowProgramSheet, 0, 0, vx::pmNone}, {vx::peProgramChanged, 1, 0, vx::pmEndlessRelative}}},
        {false, false, {{vx::peShowProgramSheet, 0, 0, vx::pmNone}, {vx::peProgramChanged, 1, 0, vx::pmRelativeAbsolute}}},
        {true, true, {{vx::peProgramChanged, 1, 0, vx::pmEndlessRelative}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Endless ? "endless" : "relative + absolute");
        // Without a program mode the layout brings the new program panel back, which the previous
        // case had hidden.
        Program().SetProgramMode(vx::pmNone);
        Editor->SetOnline(c.Online);
        Editor->FormResize();
        ASSERT_FALSE(Editor->NewProgramPanel()->isHidden());
        Events.clear();
        (c.Endless ? Editor->EndlessRelativeBtn() : Editor->RelAbsBtn())->click();
        EXPECT_EQ(Events, c.Events);
        EXPECT_TRUE(Editor->NewProgramPanel()->isHidden());
        // Choosing the mode of a new program does not count as an edit.
        EXPECT_FALSE(Editor->ProgramModified());
    }
}

TEST_F(AddEdit, TransferAndUploadReportToTheSink)
{
    Program().SetElement(0, 8, SCellWriter().Value(100).Cells);
    Editor->Redraw();
    Editor->TransferButton()->click();
    // The click has compiled the program before reporting the transfer.
    EXPECT_NE(Editor->State().Code(), nullptr);
    EXPECT_EQ(Events, (std::vector<SPlovEventRecord>{{vx::peTransfer, 0, 0, vx::pmRelativeAbsolute}}));

    Events.clear();
    Program().SetProgramMode(vx::pmNone);
    Editor->FormResize();
    // The button is found by its caption. If none matched, no event would be recorded and the
    // comparison below would fail.
    for (QPushButton* button : Editor->NewProgramPanel()->findChildren<QPushButton*>())
        if (button->text() == "Upload from module")
            button->click();
    EXPECT_EQ(Events, (std::vector<SPlovEventRecord>{{vx::peUpload, 0, 0, vx::pmNone}}));
}

TEST_F(AddEdit, ANewUserRegisterMarksTheProgramAndReachesTheSetRegisterList)
{
    auto listed = [this] {
        QComboBox* list = Registers.SetReg().RegNo();
        for (int i = 0; i < list->count(); ++i)
            if (list->itemText(i).contains("Speedy"))
                return true;
        return false;
    };
    ASSERT_FALSE(listed());
    AsTransferred();
    vx::TPlovWareVarTable& table = Registers.VarTable();
    // The click on Add opens the second dialog while this step is still running, so the next step
    // is taken from inside this one. The table is then closed by reject, and the new register must
    // stay all the same.
    Steps = {[&](QDialog& dialog) {
                 EXPECT_EQ(&dialog, &table);
                 table.AddBtn()->click();
                 dialog.reject();
                 return dialog.result();
             },
             [this](QDialog& dialog) {
                 EXPECT_EQ(&dialog, &Registers.Var());
                 Registers.Var().NameEdit()->setText("Speedy");
                 Registers.Var().TypeComboBox()->setCurrentIndex(1);
                 Registers.Var().LocationCheckBox()->setChecked(false);
                 return int(QDialog::Accepted);
             }};
    Editor->UserRegisterButton()->click();
    EXPECT_TRUE(Steps.empty());
    EXPECT_NE(Program().VarTable().FindVariable("Speedy"), nullptr);
    EXPECT_TRUE(Editor->ProgramModified());
    EXPECT_EQ(Editor->State().ExpectedChecksum(), -1);
    EXPECT_TRUE(listed());

    // Closing the list without a change changes nothing.
    Editor->State().SetModified(false);
    Steps = {Cancel()};
    Editor->UserRegisterButton()->click();
    EXPECT_FALSE(Editor->ProgramModified());
}

// An editor whose dialogs were never bound: the IDs without a dialog say so.
using UnboundEditor = EditorTest;

TEST_F(UnboundEditor, CommandsWithoutADialogSaySo)
{
    Program().SetElement(1, 8, SCellWriter().Value(100).Cells);
    Editor->SetMotorType(0);
    Layout(600, HeightForRows(8));
    // The hook answers every modal dialog with 4, which the editor takes from the palette as
    // command 3.
    const vx::TModalHook former = vx::SetModalHook([](QDialog&) { return 3 + 1; });
    Editor->EditElement(1);
    Editor->AddElement(2);
    // Put back before the checks, because a failing ASSERT below would leave the test early with
    // the hook still set.
    vx::SetModalHook(former);
    EXPECT_EQ(Prompt.Texts, (std::vector<std::string>{"Edit has not been implemented for CommandID: 8",
                                                      "Add has not been implemented for CommandID: 3"}));
    std::uint8_t command = 0;
    std::span<const std::uint8_t> cells;
    // The row is added even though no dialog could be shown for it.
    ASSERT_TRUE(Program().GetElement(2, command, cells));
    EXPECT_EQ(command, 3);
}

} // namespace
} // namespace vxtest
