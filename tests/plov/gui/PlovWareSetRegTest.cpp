/*
 * Checks the dialog that sets a register or variable: the list it offers, the cells it writes and
 * reads back, and the input it refuses. The tests pick or type a register, type a value and press
 * OK, then compare the saved cells or load them again. Cell 0 holds the low byte of the number,
 * the upper half of cell 1 the unit index, and cells 10 to 12 a marker with the high byte for
 * numbers above 255.
 */
#include "CellWriter.h"
#include "RegisterDialogsFixture.h"

#include <QPushButton>

namespace vxtest {
namespace {

class SetRegDialog : public RegisterDialogsTest {
protected:
    SetRegDialog() { Dialog.show(); }
    ~SetRegDialog() override { Dialog.hide(); }

    int ItemOf(const char* text) const
    {
        // findText returns -1 for a missing text. The failure is reported here, but the -1 still
        // goes to the caller.
        const int item = Dialog.RegNo()->findText(text);
        EXPECT_GE(item, 0) << text;
        return item;
    }

    // OK must close the dialog; its cells are then saved over cells.
    void AcceptInto(vx::TElementCells& cells)
    {
        Dialog.OKButton()->click();
        // If OK was refused, the last prompt says why, and cells stay as they were.
        ASSERT_FALSE(Dialog.isVisible()) << (Prompt.Texts.empty() ? "" : Prompt.Texts.back());
        Dialog.SaveCells(cells);
        // Shown again so that the test can go on using the dialog.
        Dialog.show();
    }

    vx::TPlovWareSetReg& Dialog = Dialogs.SetReg();
};

TEST_F(SetRegDialog, OffersTheWritableRegistersAndThenTheWritableVariables)
{
    vx::TStringList writable;
    Catalogue().FillList(false, false, true, writable);
    ASSERT_EQ(Dialog.RegNo()->count(), static_cast<int>(writable.size()));
    const int velocity = ItemOf("5 - Requested velocity");
    const int variable = ItemOf("288 - Register 1");
    EXPECT_LT(velocity, variable);
    EXPECT_EQ(Dialog.RegNo()->findText("1 - Firmware version"), -1);
    // 0xFFFF means that no register is chosen yet.
    EXPECT_EQ(Dialog.Register(), 0xFFFF);
}

TEST_F(SetRegDialog, AVariableKeepsItsHighByteBehindTheMarker)
{
    Pick(Dialog.RegNo(), ItemOf("288 - Register 1"));
    EXPECT_EQ(Dialog.Unit()->count(), 0);
    TypeInto(Dialog.Value(), "5");
    vx::TElementCells cells{};
    AcceptInto(cells);
    // 288 is 0x120, so cell 0 gets 0x20. The F in cell 1 is unit index 15, for no unit, and 05 is
    // the value.
    EXPECT_EQ(HexText(std::span(cells).first(3)), "20 F0 05");
    // 0x44 and 0xBB are the marker, a pair whose XOR is 0xFF, and 01 is the high byte: 0x01 * 256
    // + 0x20 = 288.
    EXPECT_EQ(HexText(std::span(cells).subspan(10, 3)), "44 BB 01");

    // Moves the selection away, so that the text found below can only come from LoadCells.
    Dialog.RegNo()->setCurrentIndex(0);
    Dialog.LoadCells(cells);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "288 - Register 1");
    EXPECT_EQ(Dialog.Register(), 288);
    EXPECT_EQ(Dialog.Value()->text(), "5");

    // Back to a motor register: the marker goes, so the element no longer names a variable.
    Pick(Dialog.RegNo(), ItemOf("5 - Requested velocity"));
    // The same cells are used again, so a marker left from the variable would turn register 5 into
    // a variable.
    AcceptInto(cells);
    EXPECT_EQ(cells[0], 5);
    EXPECT_EQ(cells[10], 0);
    EXPECT_EQ(cells[11], 0);
    EXPECT_EQ(vx::TPlovWareSetReg::StoredRegister(cells), 5);
    Dialog.LoadCells(cells);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "5 - Requested velocity");
    EXPECT_EQ(Dialog.Register(), 5);
}

TEST_F(SetRegDialog, ATypedNumberThatIsNoItemIsStoredAsItStands)
{
    TypeInto(Dialog.RegNo(), "250");
    vx::TElementCells cells{};
    AcceptInto(cells);
    EXPECT_EQ(cells[0], 250);
    // 250 fits in one byte and must not carry the marker.
    EXPECT_NE(cells[10] ^ cells[11], 0xFF);
    Dialog.LoadCells(cells);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "250");
    EXPECT_EQ(Dialog.RegNo()->currentIndex(), -1);
}

TEST_F(SetRegDialog, TypedTextIsCompletedAndOkChoosesTheFirstItemThatBeginsWithIt)
{
    TypeInto(Dialog.RegNo(), "288 - R");
    EXPECT_EQ(Dialog.RegNo()->currentText(), "288 - Register 1");
    // Text put in without completion.
    Dialog.RegNo()->setEditText("288 - Reg");
    EXPECT_EQ(Dialog.RegNo()->currentText(), "288 - Reg");
    vx::TElementCells cells{};
    AcceptInto(cells);
    // OK matched the unfinished text to the first item starting with it, so the full number is
    // stored.
    EXPECT_EQ(vx::TPlovWareSetReg::StoredRegister(cells), 288);
}

TEST_F(SetRegDialog, RefusesTextsThatDoNotConvertAndNumbersOutsideOneTo511)
{
    struct SCase {
        const char* Register;
        const char* Value;
        std::string Message;
        bool FocusInValue;
    };
    // Rows with a bad register have a valid value and the other way round, so each message has one
    // cause.
    const SCase cases[] = {
        {"abc", "1", "The register number \"abc\" is not a whole number.", false},
        {"-1", "1", "The register number must be 1 to 511.", false},
        {"600", "1", "The register number must be 1 to 511.", false},
        {"0", "1", "The register number must be 1 to 511.", false},
        {"250", "1,5", "The value \"1,5\" is not a number.", true},
        {"250", "", "The value \"\" is not a number.", true},
    };
    for (const SCase& test : cases) {
        TypeInto(Dialog.RegNo(), test.Register);
        TypeInto(Dialog.Value(), test.Value);
        (test.FocusInValue ? static_cast<QWidget*>(Dialog.RegNo()) : Dialog.Value())->setFocus();
        Dialog.OKButton()->click();
        EXPECT_TRUE(Dialog.isVisible()) << test.Register;
        // A refused OK does not release the dialog either: the close box is still ignored.
        EXPECT_FALSE(Dialog.close()) << test.Register;
        ASSERT_FALSE(Prompt.Texts.empty());
        EXPECT_EQ(Prompt.Texts.back(), test.Message);
        QWidget* field = test.FocusInValue ? static_cast<QWidget*>(Dialog.Value()) : Dialog.RegNo();
        EXPECT_TRUE(HasFocus(&Dialog, field)) << test.Register << " " << test.Value;
    }
}

TEST_F(SetRegDialog, TheUnitIndexSitsInTheValueHeader)
{
    // A register of unit group 0 has no units: index 15.
    Pick(Dialog.RegNo(), ItemOf("2 - Operating mode"));
    EXPECT_EQ(Dialog.Unit()->count(), 0);
    TypeInto(Dialog.Value(), "3");
    vx::TElementCells cells{};
    AcceptInto(cells);
    EXPECT_EQ(HexText(std::span(cells).first(3)), "02 F0 03");

    Catalogue().SetSelectedUnit(5, 0);
    Pick(Dialog.RegNo(), ItemOf("5 - Requested velocity"));
    // An assertion, because unit index 1 is selected next and has to exist.
    ASSERT_GE(Dialog.Unit()->count(), 2);
    EXPECT_EQ(Dialog.Unit()->currentIndex(), 0);
    Dialog.Unit()->setCurrentIndex(1);
    TypeInto(Dialog.Value(), "1.5");
    AcceptInto(cells);
    // The upper half of cell 1 holds the chosen unit 1, and saving also made it the catalogue's
    // choice.
    EXPECT_EQ(cells[1] >> 4, 1);
    EXPECT_EQ(Catalogue().GetSelectedUnit(5), 1);
    // The stored unit wins over the catalogue's choice when loading.
    Catalogue().SetSelectedUnit(5, 0);
    Dialog.LoadCells(cells);
    EXPECT_EQ(Dialog.Unit()->currentIndex(), 1);
    EXPECT_EQ(Dialog.Value()->text(), "1.5");
}

TEST_F(SetRegDialog, TheCloseBoxWaitsForOkOrCancel)
{
    // The dialog ignores the close box until OK or Cancel has been pressed. After the Cancel it
    // closes even when shown again.
    EXPECT_FALSE(Dialog.close());
    Dialog.CancelButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
    Dialog.show();
    EXPECT_TRUE(Dialog.close());
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
}

} // namespace
} // namespace vxtest
