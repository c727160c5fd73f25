/*
 * Drives the comparison dialog through its combo boxes and buttons and checks it against the cells
 * it loads and saves. A test builds the cells of an element with a command of its own, loads them
 * into the dialog, and reads the outcome from the combos, from the description or from the command
 * held by the editor's state. That shared command is what the dialog edits, so a choice made in
 * one run of the dialog is still there in the next. The last tests type into the combos instead of
 * picking, to cover text that matches an item and text that does not.
 */
#include "CalculatorDialogsFixture.h"

#include "plov/CompCmd.h"
#include "plov/gui/PlovWareComparison.h"

#include <QLineEdit>

#include <string>
#include <vector>

namespace {

using vxtest::Pick;
using vxtest::RunDialog;

class PlovWareComparison : public vxtest::CalculatorDialogsTest {
protected:
    vx::TPlovWareComparison& Comparison() { return Dialogs->Comparison(); }
    vx::CCompCmd& Command() { return Editor->State().CompCommand(); }

    // A comparison element: jump target, register A, operator, register B.
    vx::TElementCells Element(std::uint16_t a, int op, std::uint16_t b, std::uint16_t target = 4)
    {
        // A separate command builds the cells, so the command shared with the dialog stays as it
        // is until a test loads the result.
        vx::CCompCmd command;
        command.SetParmList(&Catalogue());
        command.SetRegisterA(a);
        command.SetOperator(op);
        command.SetRegisterB(b);
        vx::TElementCells cells{};
        EXPECT_TRUE(command.Save(cells));
        // The target is written after Save because it replaces the first two cells, high byte
        // first. The default 4 becomes 0x00 and 0x04, and the description shows it as "jump to 5"
        // because rows are displayed from 1.
        cells[0] = static_cast<std::uint8_t>(target >> 8);
        cells[1] = static_cast<std::uint8_t>(target);
        return cells;
    }
};

TEST_F(PlovWareComparison, ListsReadableRegistersThenVariables)
{
    QComboBox& a = *Comparison().RegCombo1();
    ASSERT_GT(a.count(), 0);
    EXPECT_TRUE(a.itemText(0).contains(" - "));
    // An item's text starts with its number, so the part before " - " tells registers from
    // variables, which begin at 256. The result is -1 if the list has no variable.
    const int firstVariable = [&] {
        for (int i = 0; i < a.count(); ++i)
            if (a.itemText(i).section(" - ", 0, 0).toInt() >= 256)
                return i;
        return -1;
    }();
    // Above 0 means both that a variable was found and that at least one register stands before
    // it.
    ASSERT_GT(firstVariable, 0);
    // From the first variable on there may be no register again, so the two groups do not mix.
    for (int i = firstVariable; i < a.count(); ++i)
        EXPECT_GE(a.itemText(i).section(" - ", 0, 0).toInt(), 256) << a.itemText(i).toStdString();
    EXPECT_EQ(Comparison().RegCombo2()->count(), a.count());
    EXPECT_EQ(Comparison().OpCombo()->count(), 6);
    // The defaults of a new command are shown.
    EXPECT_TRUE(a.currentText().startsWith("3 - "));
}

TEST_F(PlovWareComparison, LoadsShowsAndDescribesAnElement)
{
    ASSERT_TRUE(Comparison().LoadCells(Element(10, vx::opGreaterOrEqual, 3)));
    EXPECT_EQ(Comparison().RegCombo1()->currentText(), "10 - " + Name(10));
    EXPECT_EQ(Comparison().OpCombo()->currentText(), ">= (Greater or equal)");
    EXPECT_EQ(Comparison().RegCombo2()->currentText(), "3 - " + Name(3));
    EXPECT_EQ(QString::fromStdString(Comparison().GetDescription(Element(10, vx::opGreaterOrEqual, 3))),
              "If " + Name(10) + " >= " + Name(3) + " jump to 5");

}

TEST_F(PlovWareComparison, ARegisterNotListedKeepsThePreviousChoice)
{
    QComboBox& a = *Comparison().RegCombo1();
    // Register 20 is a known first choice, which the load of an unlisted register further down has
    // to leave alone.
    ASSERT_TRUE(Comparison().LoadCells(Element(20, vx::opEqual, 3)));
    ASSERT_TRUE(a.currentText().startsWith("20 - "));
    // Find a motor register number below 256 that the readable list lacks.
    int missing = -1;
    for (int reg = 1; reg < 256 && missing < 0; ++reg)
        if (a.findText(QString::number(reg) + " - ", Qt::MatchStartsWith) < 0)
            missing = reg;
    ASSERT_GE(missing, 0);
    // The load still succeeds: the operator and the second register come from the new element, and
    // only the first combo keeps its 20.
    ASSERT_TRUE(Comparison().LoadCells(Element(static_cast<std::uint16_t>(missing), vx::opLess, 10)));
    EXPECT_TRUE(a.currentText().startsWith("20 - "));
    EXPECT_EQ(Comparison().OpCombo()->currentText(), "< (Less than)");
    EXPECT_TRUE(Comparison().RegCombo2()->currentText().startsWith("10 - "));
}

TEST_F(PlovWareComparison, ARegisterListedTwiceChoosesTheLaterItem)
{
    Editor->SetMotorType(14);
    QComboBox& a = *Comparison().RegCombo1();
    std::vector<int> items;
    for (int i = 0; i < a.count(); ++i)
        if (a.itemText(i).startsWith("93 - "))
            items.push_back(i);
    ASSERT_EQ(items.size(), 2u) << "family 14 lists register 93 twice";
    // The number 93 fits both items and the cells cannot tell them apart, so the index is what has
    // to be checked.
    ASSERT_TRUE(Comparison().LoadCells(Element(93, vx::opEqual, 3)));
    EXPECT_EQ(a.currentIndex(), items[1]);
}

TEST_F(PlovWareComparison, EditsReachTheCommandAndCancelKeepsTheElement)
{
    const vx::TElementCells element = Element(10, vx::opEqual, 3);
    ASSERT_TRUE(Comparison().LoadCells(element));
    vx::TElementCells cells = element;
    const int result = RunDialog(
        Comparison(),
        [&] {
            Pick(*Comparison().RegCombo1(), "20 - ");
            // Index 5 is the last of the six operators, the "not equal" one.
            Comparison().OpCombo()->setCurrentIndex(5);
        },
        Comparison().CancelBtn());
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(cells, element);
    // The dialog was cancelled, yet the shared command holds 20 and "not equal". The combos write
    // to it as they change and not when OK is clicked, while register B keeps the 3 that was
    // loaded.
    EXPECT_EQ(Command().GetRegisterA(), 20);
    EXPECT_EQ(Command().GetOperator(), vx::opNotEqual);
    EXPECT_EQ(Command().GetRegisterB(), 3);

    // The next comparison added starts from the edited values.
    QString shownA;
    // Nothing is loaded before this run, so the combo can only show what the command still holds.
    RunDialog(Comparison(), [&] { shownA = Comparison().RegCombo1()->currentText(); }, Comparison().OKBtn());
    EXPECT_TRUE(shownA.startsWith("20 - "));
    vx::TElementCells added{};
    ASSERT_TRUE(Comparison().SaveCells(added));
    // A fresh command decodes the saved cells, so the values checked come from the cells and not
    // from the dialog's own command.
    vx::CCompCmd saved;
    saved.SetParmList(&Catalogue());
    ASSERT_TRUE(saved.Load(added));
    EXPECT_EQ(saved.GetRegisterA(), 20);
    EXPECT_EQ(saved.GetOperator(), vx::opNotEqual);
}

TEST_F(PlovWareComparison, TypedTextCompletedToAnItemChoosesIt)
{
    const QString item = "20 - " + Name(20);
    RunDialog(
        Comparison(),
        [&] {
            // The text goes into the edit field in one step, and the End key then adds a key event
            // such as typing would bring.
            Comparison().RegCombo2()->setEditText(item);
            vxtest::PressKey(*Comparison().RegCombo2(), Qt::Key_End);
        },
        Comparison().OKBtn());
    EXPECT_EQ(Command().GetRegisterB(), 20);
    EXPECT_TRUE(Prompt.Texts.empty());
}

TEST_F(PlovWareComparison, OKWithARegisterLeftEmptyIsRefused)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // The messages pile up over both rounds, and the check below wants exactly one.
        Prompt.Texts.clear();
        QComboBox& combo = which == 0 ? *Comparison().RegCombo1() : *Comparison().RegCombo2();
        QWidget* focused = nullptr;
        const int result = RunDialog(
            Comparison(),
            [&] {
                combo.setEditText("no such register");
                Comparison().OKBtn()->click();
                // The focus is read while the dialog is still open, since closing it moves the
                // focus elsewhere.
                focused = QApplication::focusWidget();
            },
            Comparison().CancelBtn());
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"Choose a register or variable from the list."});
        // An editable combo box passes the focus to its inner edit field, so either of the two
        // counts.
        EXPECT_TRUE(focused == &combo || combo.isAncestorOf(focused));
        // Put it back for the next round.
        Pick(combo, "3 - ");
    }
}

} // namespace
