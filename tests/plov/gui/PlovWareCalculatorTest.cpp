/*
 * Checks the calculator dialog from its input fields to the operations it compiles. A test hands
 * RunDialog the steps to perform while the dialog is open and the button that closes it, then
 * compares the command, the caption, the lists or the debug grid. The command belongs to the
 * editor's state and outlives a run, so what one run leaves behind is what the next one can start
 * from. Operations are in postfix order: operands are loaded onto a stack, an operator follows its
 * operands, and a store ends the calculation.
 */
#include "CalculatorDialogsFixture.h"

#include "plov/CalcCmd.h"
#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/PlovWareCalculator.h"
#include "plov/gui/PlovWareCalculatorOpDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <utility>
#include <vector>

namespace {

using vxtest::Pick;
using vxtest::RunDialog;
using vxtest::Type;
using Ops = std::vector<std::pair<int, double>>;

// Gives the tests short access to the dialog and its command, and plays the setting that shows or
// hides the debug page through HiddenPagesShown.
class PlovWareCalculator : public vxtest::CalculatorDialogsTest {
protected:
    PlovWareCalculator()
    {
        // The query reads the member each time it is called, so a test can change the flag between
        // two runs of the dialog.
        Calc().SetHiddenPagesQuery([this] { return HiddenPagesShown; });
    }

    vx::TPlovWareCalculator& Calc() { return Dialogs->Calculator(); }
    vx::CCalcCmd& Command() { return Editor->State().CalcCommand(); }
    // Copies the command into plain pairs of type and value, so that one comparison covers count,
    // order and content.
    Ops Operations()
    {
        Ops ops;
        for (int i = 0; i < Command().GetCount(); ++i)
            ops.emplace_back(Command().GetOperation(i).Type, Command().GetOperation(i).Value);
        return ops;
    }
    // Register 20 from the list, "+", 5 typed, into register 10.
    void EnterFirstCase()
    {
        // List entries start with the register number and " - ", so the prefix picks register 20
        // whatever its name is. A failed ASSERT leaves just this method, and the test goes on.
        ASSERT_GE(Pick(*Calc().ArgCombo(0), "20 - "), 0);
        ASSERT_GE(Pick(*Calc().OpCombo(1), "+"), 0);
        Type(*Calc().ArgCombo(1), "5");
        ASSERT_GE(Pick(*Calc().TargetCombo(), "10 - "), 0);
    }
    QStringList DebugRow(int row)
    {
        QStringList texts;
        for (int column = 0; column < 3; ++column) {
            // A cell without an item gives an empty string, so an unused row reads as three empty
            // texts.
            const QTableWidgetItem* item = Calc().OpDebugList()->item(row, column);
            texts << (item ? item->text() : QString());
        }
        return texts;
    }

    bool HiddenPagesShown = true;
};

TEST_F(PlovWareCalculator, RegisterPlusConstantIntoRegister)
{
    std::vector<QStringList> debug;
    const int result = RunDialog(
        Calc(),
        [&] {
            EnterFirstCase();
            // The grid is read while the dialog is still open, on its own page.
            Calc().Pages()->setCurrentWidget(Calc().DebugTab());
            for (int row = 0; row < 5; ++row)
                debug.push_back(DebugRow(row));
        },
        Calc().OKBtn());
    EXPECT_EQ(result, QDialog::Accepted);
    // 20 + 5 into 10 becomes: load register 20, load 5, operator 0 for "+", store into register
    // 10. The grid shows register numbers in hexadecimal, 0x14 for 20 and 0x0A for 10, but the
    // constant 5 in decimal.
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadReg, 20}, {vx::cotLoadImm, 5}, {vx::cotOperator, 0}, {vx::cotStoreReg, 10}}));
    EXPECT_EQ(Calc().windowTitle(), Name(10) + " = ( " + Name(20) + " + 5 )");
    ASSERT_EQ(debug.size(), 5u);
    EXPECT_EQ(debug[0], (QStringList{"0x2", "0x14", "load motor register onto stack"}));
    EXPECT_EQ(debug[1], (QStringList{"0x0", "5", "load immediate onto stack"}));
    EXPECT_EQ(debug[2], (QStringList{"0x1", "0x00", "perform mathematical operation"}));
    EXPECT_EQ(debug[3], (QStringList{"0x3", "0x0A", "store top of stack in motor register"}));
    EXPECT_EQ(debug[4], (QStringList{"", "", ""}));
    EXPECT_TRUE(Prompt.Texts.empty());

    vx::TElementCells cells{};
    // The saved cells have to describe the same formula as the caption, which shows that nothing
    // is lost in saving.
    ASSERT_TRUE(Calc().SaveToCells(cells));
    EXPECT_EQ(Calc().DescribeCells(cells), Calc().windowTitle().toStdString());
}

TEST_F(PlovWareCalculator, AnEmptyOperatorDropsItsOperandOnly)
{
    RunDialog(
        Calc(),
        [&] {
            Type(*Calc().ArgCombo(0), "2");
            Pick(*Calc().OpCombo(1), "-");
            Type(*Calc().ArgCombo(1), "3");
            // The 7 gets no operator and so drops out. The next operator works on the result so
            // far: ( 2 - 3 ) * 4, with no load of 7 in the command.
            Type(*Calc().ArgCombo(2), "7");
            Pick(*Calc().OpCombo(3), "*");
            Type(*Calc().ArgCombo(3), "4");
            Pick(*Calc().TargetCombo(), "10 - ");
        },
        Calc().OKBtn());
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadImm, 2},
                                 {vx::cotLoadImm, 3},
                                 {vx::cotOperator, vx::opSubtract},
                                 {vx::cotLoadImm, 4},
                                 {vx::cotOperator, vx::opMultiply},
                                 {vx::cotStoreReg, 10}}));
    EXPECT_EQ(Calc().windowTitle(), Name(10) + " = ( ( 2 - 3 ) * 4 )");
}

TEST_F(PlovWareCalculator, AVariableAsTargetIsStoredAsVariable)
{
    int variable = -1;
    RunDialog(
        Calc(),
        [&] {
            Type(*Calc().ArgCombo(0), "1");
            QComboBox& target = *Calc().TargetCombo();
            // Stops at the first variable offered. Variables are listed from number 256 on, so an
            // entry 258 would be variable 2. An entry without a leading number reads as 0 and is
            // passed over.
            for (int i = 0; i < target.count() && variable < 0; ++i) {
                const int number = target.itemText(i).section(" - ", 0, 0).toInt();
                if (number >= 256) {
                    variable = number - 256;
                    target.setCurrentIndex(i);
                }
            }
        },
        Calc().OKBtn());
    // Still -1 if the list held no variable; without this check the comparison below would fail
    // for a less obvious reason.
    ASSERT_GE(variable, 0) << "no variable offered as target";
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadImm, 1}, {vx::cotStoreVar, variable}}));
}

TEST_F(PlovWareCalculator, ShortNamesRefillTheListsAndTheCaption)
{
    RunDialog(
        Calc(),
        [&] {
            EnterFirstCase();
            Calc().NamingGroup()->Button(1)->click();
        },
        Calc().CancelBtn());
    EXPECT_GE(Calc().ArgCombo(0)->findText("P_SOLL"), 0);
    EXPECT_GE(Calc().TargetCombo()->findText("P_SOLL"), 0);
    // The long entries have to be gone, or the short names would merely have been added to them.
    EXPECT_EQ(Calc().ArgCombo(0)->findText("3 - " + Name(3)), -1);
    EXPECT_EQ(Calc().windowTitle(), Name(10, true) + " = ( " + Name(20, true) + " + 5 )");

    // Shown again, the command's registers are chosen by their short names.
    RunDialog(Calc(), {}, Calc().CancelBtn());
    EXPECT_EQ(Calc().ArgCombo(0)->currentText(), Name(20, true));
    EXPECT_EQ(Calc().TargetCombo()->currentText(), Name(10, true));
    EXPECT_EQ(Calc().ArgCombo(1)->currentText(), "5");
}

TEST_F(PlovWareCalculator, TheDebugPageFollowsViewHiddenPages)
{
    const auto debugVisible = [this] { return Calc().Pages()->isTabVisible(Calc().Pages()->indexOf(Calc().DebugTab())); };
    HiddenPagesShown = false;
    // Starts as the opposite of the expected value, so that a step that never ran cannot pass the
    // check.
    bool shown = true;
    RunDialog(Calc(), [&] { shown = debugVisible(); }, Calc().CancelBtn());
    EXPECT_FALSE(shown);
    HiddenPagesShown = true;
    RunDialog(Calc(), [&] { shown = debugVisible(); }, Calc().CancelBtn());
    EXPECT_TRUE(shown);
}

TEST_F(PlovWareCalculator, AnEditOnBasicSetsThePrecisionBackTo32Bits)
{
    vx::CCalcCmd stored;
    // Precision 0 appears as entry 2 of the group, so the stored number and the index of the
    // button are not the same thing.
    stored.SetPrecision(0);
    stored.AddOperation(vx::cotLoadImm, 1);
    stored.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells cells{};
    ASSERT_TRUE(stored.Save(cells));
    ASSERT_TRUE(Calc().LoadFromCells(cells));

    int shownPrecision = -1;
    bool precisionEnabled = true;
    RunDialog(
        Calc(),
        [&] {
            shownPrecision = Calc().PrecisionGroup()->ItemIndex();
            precisionEnabled = Calc().PrecisionGroup()->isEnabled();
            // The field already holds the loaded 1 and the typed 2 goes behind it, which is why
            // the expected constant is 12.
            Type(*Calc().ArgCombo(0), "2");
        },
        Calc().OKBtn());
    EXPECT_EQ(shownPrecision, 2);  // "8-bit unsigned"
    EXPECT_FALSE(precisionEnabled);
    // The edit compiles the command anew with precision 3, the 32 bits of the test's name, in
    // place of the stored 0.
    EXPECT_EQ(Command().GetPrecision(), 3);
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadImm, 12}, {vx::cotStoreReg, 10}}));
}

TEST_F(PlovWareCalculator, TheOperationDialogEditsARowOfTheDebugGrid)
{
    auto& operation = Dialogs->CalculatorOperation();
    bool finalChecked = false;
    bool finalEnabled = true;
    int commaResult = 0;
    int storeResult = 0;
    RunDialog(
        Calc(),
        [&] {
            EnterFirstCase();
            Calc().Pages()->setCurrentWidget(Calc().DebugTab());
            // The command has four operations, in rows 0 to 3, so row 12 lies well past its end.
            Calc().OpDebugList()->setCurrentCell(12, 0);
            // Has to be arranged before the key press, since the press opens a modal dialog and
            // does not return until that is closed. The decimal comma makes OK refuse the value,
            // so the command must still have four operations afterwards.
            vxtest::OnNextDialog([&] { operation.ValueEdit()->setText("1,5"); }, operation.OKBtn(), &commaResult);
            vxtest::PressKey(*Calc().OpDebugList(), Qt::Key_Space);
            ASSERT_EQ(Command().GetCount(), 4);
            vxtest::OnNextDialog(
                [&] {
                    // For a row past the last operation the mark for the final operation is set
                    // and cannot be taken away.
                    finalChecked = operation.FinalOpCheckBox()->isChecked();
                    finalEnabled = operation.FinalOpCheckBox()->isEnabled();
                    operation.OpTypeCombo()->setCurrentIndex(operation.OpTypeCombo()->findText("StoreReg"));
                    operation.ValueEdit()->setText("11");
                },
                operation.OKBtn(), &storeResult);
            vxtest::PressKey(*Calc().OpDebugList(), Qt::Key_Space);
        },
        Calc().CancelBtn());
    EXPECT_EQ(commaResult, vxtest::StayedOpen);
    EXPECT_TRUE(finalChecked);
    EXPECT_FALSE(finalEnabled);
    EXPECT_EQ(storeResult, QDialog::Accepted);
    // Storing into row 12 makes that row the last one, so the count goes from 4 to 13.
    ASSERT_EQ(Command().GetCount(), 13);
    EXPECT_EQ(Command().GetOperation(12).Type, vx::cotStoreReg);
    EXPECT_EQ(Command().GetOperation(12).Value, 11);
    EXPECT_EQ(DebugRow(12), (QStringList{"0x3", "0x0B", "store top of stack in motor register"}));
    // The former last operation keeps its place although it is no longer the final one.
    EXPECT_EQ(DebugRow(3), (QStringList{"0x3", "0x0A", "store top of stack in motor register"}));
}

TEST_F(PlovWareCalculator, AnEarlierRowOfferedAsNotFinal)
{
    auto& operation = Dialogs->CalculatorOperation();
    bool finalChecked = true;
    bool finalEnabled = false;
    RunDialog(
        Calc(),
        [&] {
            EnterFirstCase();
            Calc().Pages()->setCurrentWidget(Calc().DebugTab());
            // Row 1 is the constant 5, with the operator and the store still behind it. It is
            // therefore offered as not final, and here the user may change that.
            Calc().OpDebugList()->setCurrentCell(1, 0);
            vxtest::OnNextDialog(
                [&] {
                    finalChecked = operation.FinalOpCheckBox()->isChecked();
                    finalEnabled = operation.FinalOpCheckBox()->isEnabled();
                    operation.ValueEdit()->setText("6");
                },
                operation.OKBtn());
            // The signal stands in for a real double click; the dialog armed above opens and is
            // answered within this call.
            emit Calc().OpDebugList()->cellDoubleClicked(1, 0);
        },
        Calc().OKBtn());
    EXPECT_FALSE(finalChecked);
    EXPECT_TRUE(finalEnabled);
    // OK keeps the raw edit: the Basic page was shown again from the command.
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadReg, 20}, {vx::cotLoadImm, 6}, {vx::cotOperator, 0}, {vx::cotStoreReg, 10}}));
    EXPECT_EQ(Calc().ArgCombo(1)->currentText(), "6");
}

TEST_F(PlovWareCalculator, AnAddedRowStartsFromTheLastOneCompiled)
{
    const auto cellsOf = [](double constant) {
        vx::CCalcCmd command;
        command.AddOperation(vx::cotLoadImm, constant);
        command.AddOperation(vx::cotStoreReg, 10);
        vx::TElementCells cells{};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(command.Save(cells));
        return cells;
    };
    Editor->Program().SetElement(0, 17, cellsOf(7));
    Editor->Program().SetElement(1, 17, cellsOf(9));
    // Compiling passes row 0 with 7 and then row 1 with 9, so 9 is what the dialog has to start
    // from.
    Editor->State().GenerateCode();
    ASSERT_NE(Editor->State().Code(), nullptr);
    RunDialog(Calc(), {}, Calc().CancelBtn());
    EXPECT_EQ(Calc().ArgCombo(0)->currentText(), "9");
    EXPECT_TRUE(Calc().TargetCombo()->currentText().startsWith("10 - "));
}

TEST_F(PlovWareCalculator, OKIsRefusedForWhatWouldStoreAWrongValue)
{
    struct SCase {
        const char* Name;
        std::function<void(vx::TPlovWareCalculator&)> Steps;
        std::string Message;
        // -2 leaves the focus unchecked, for the case where no single field is to blame.
        int FocusCombo;  // -1 the target, else the operand
    };
    const std::vector<SCase> cases = {
        {"typing slip",
         [](vx::TPlovWareCalculator& c) {
             // The middle character is the letter O, not a zero. Read leniently, the text could
             // pass as 1.
             Type(*c.ArgCombo(0), "1O0");
             Pick(*c.TargetCombo(), "10 - ");
         },
         "\"1O0\" is neither a register of the list nor a number.", 0},
        {"slip in a later operand",
         [](vx::TPlovWareCalculator& c) {
             Type(*c.ArgCombo(0), "1");
             Pick(*c.OpCombo(1), "+");
             Type(*c.ArgCombo(1), "x");
             Pick(*c.TargetCombo(), "10 - ");
         },
         "\"x\" is neither a register of the list nor a number.", 1},
        {"no target", [](vx::TPlovWareCalculator& c) { Type(*c.ArgCombo(0), "100"); },
         "Choose the register or variable that receives the result.", -1},
        {"five doubles",
         [](vx::TPlovWareCalculator& c) {
             // Five fractional constants, four operators and the store make ten operations, each
             // entered correctly; just their size together is refused.
             Type(*c.ArgCombo(0), "0.1");
             for (int n = 1; n < 5; ++n) {
                 Pick(*c.OpCombo(n), "+");
                 Type(*c.ArgCombo(n), "0.3");
             }
             Pick(*c.TargetCombo(), "10 - ");
         },
         "The calculation does not fit into one program row. Use fewer or simpler constants.", -2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so that the comparison below also proves that exactly one message
        // appeared.
        Prompt.Texts.clear();
        QWidget* focused = nullptr;
        // Without this the fields would start with the operands of the previous case, and typed
        // text would be added to them.
        Command().Reset();
        const int result = RunDialog(
            Calc(),
            [&] {
                c.Steps(Calc());
                // OK is pressed as a step because the dialog is expected to stay open; Cancel then
                // closes it. Had OK gone through, the result would be Accepted.
                Calc().OKBtn()->click();
                // Read before the dialog closes, since closing it takes the focus away.
                focused = QApplication::focusWidget();
            },
            Calc().CancelBtn());
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{c.Message});
        if (c.FocusCombo != -2) {
            QComboBox* combo = c.FocusCombo == -1 ? Calc().TargetCombo() : Calc().ArgCombo(c.FocusCombo);
            // In an editable combo box the focus may lie in the line edit inside it, so a child of
            // the combo counts as well.
            EXPECT_TRUE(focused == combo || combo->isAncestorOf(focused));
        }
    }
}

TEST_F(PlovWareCalculator, AnEmptyOperandStillReadsAsZero)
{
    // An operand left blank loads 0 and is accepted, unlike text that is not a number, so choosing
    // the target is enough to store 0 in register 10.
    const int result = RunDialog(Calc(), [&] { Pick(*Calc().TargetCombo(), "10 - "); }, Calc().OKBtn());
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Operations(), (Ops{{vx::cotLoadImm, 0}, {vx::cotStoreReg, 10}}));
}

} // namespace
