/*
 * Checks how the register dialog turns a condition into cells and back: register number, operator,
 * then a value with its unit. Most tests type or pick into the controls, click OK or Cancel, and
 * look at the visible state, the recorded prompts and the saved cells. The parameter catalogue
 * supplies the registers and units and is shared state: loading, picking or typing a register
 * reads its units, and OK writes the chosen unit back. Closing needs a permission that Cancel or
 * an accepted OK gives and a refused OK withdraws.
 */
#include "CellWriter.h"
#include "RegisterDialogsFixture.h"

#include "plov/PlovParmList.h"

#include <QPushButton>

namespace vxtest {
namespace {

// Keeps the dialog shown for the whole test instead of running it modally, so a test can click
// several times and check visibility and focus in between.
class RegisterDialog : public RegisterDialogsTest {
protected:
    RegisterDialog() { Dialog.show(); }
    ~RegisterDialog() override { Dialog.hide(); }

    // The cells of a wait-for-register element: the condition from cell 0.
    vx::TElementCells Saved()
    {
        vx::TElementCells cells{};
        Dialog.SaveCells(cells, 0);
        return cells;
    }

    // Initialised after the base class and before the constructor body, so show() there already
    // has a bound reference.
    vx::TPlovWareRegister& Dialog = Dialogs.Register();
};

TEST_F(RegisterDialog, TheFamilySwitchGivesItTheReadableRegisters)
{
    const vx::TStringList readable = Catalogue().GetRegisterList(true);
    ASSERT_EQ(Dialog.RegNo()->count(), static_cast<int>(readable.size()));
    EXPECT_EQ(Dialog.RegNo()->itemText(0).toStdString(), readable.front());
    // Filling the list chooses nothing; 0xFFFF lies outside the accepted 1 to 255.
    EXPECT_EQ(Dialog.Register(), 0xFFFF);
    EXPECT_EQ(Dialog.RegNo()->maxVisibleItems(), 20);
    EXPECT_EQ(Dialog.Operator()->count(), 6);
    EXPECT_EQ(Dialog.Operator()->itemText(5), "<> (Not equal)");
}

TEST_F(RegisterDialog, LoadingChoosesTheItemOfTheNumberAndItsUnit)
{
    // Jump according to a register: the condition from cell 2.
    SCellWriter cells;
    // The leading 0 and 9 belong to the jump, not to the condition. A load that ignored the offset
    // would take them for register and operator instead of 7 and 4.
    cells.Byte(0).Byte(9).Byte(7).Byte(4).Value(2.5, 1);
    Dialog.LoadCells(cells.Cells, 2);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "7 - Requested torque");
    EXPECT_EQ(Dialog.Register(), 7);
    EXPECT_EQ(Dialog.Operator()->currentIndex(), 4);
    EXPECT_EQ(Dialog.Value()->text(), "2.5");
    EXPECT_EQ(Dialog.Unit()->currentIndex(), 1);
    EXPECT_GT(Dialog.Unit()->count(), 1);

    // 17 is not offered for reading: the number stays as text, with no item chosen.
    SCellWriter unlisted;
    unlisted.Byte(17).Byte(0).Value(0);
    Dialog.LoadCells(unlisted.Cells, 0);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "17");
    EXPECT_EQ(Dialog.Unit()->count(), 0);
}

// A catalogue whose list has "17 - " before "7 - ".
class TListOnly : public vx::CPlovParmList {
public:
    // Both decoys come first: "17 - " contains "7 - ", and "70" begins with 7. Only a match on the
    // whole number gets past them to item 2.
    vx::TStringList GetRegisterList(bool) const override { return {"17 - Seventeen", "70 - Seventy", "7 - Seven"}; }
    // The selected unit is an output parameter and is set even though the list is empty.
    vx::TStringList GetUnitList(std::uint16_t, std::uint8_t& selected) const override
    {
        selected = 0;
        return {};
    }
    std::uint8_t GetSelectedUnit(std::uint16_t) const override { return 0; }
    void SetSelectedUnit(std::uint16_t, std::uint8_t) override {}
    double GetScale(std::uint16_t, short) const override { return 1.0; }
    std::string GetUnitName(std::uint16_t, short) const override { return {}; }
    std::string GetRegisterName(std::uint16_t) const override { return {}; }
    void SetMotorType(int) override {}
    int GetMotorType() const override { return 0; }
    bool Is32Bit(std::uint16_t) const override { return false; }
};

TEST_F(RegisterDialog, SevenNeverChoosesSeventeenOrSeventy)
{
    TListOnly list;
    Dialog.SetParmList(&list);
    SCellWriter cells;
    cells.Byte(7).Byte(0).Value(0);
    Dialog.LoadCells(cells.Cells, 0);
    EXPECT_EQ(Dialog.RegNo()->currentIndex(), 2);
    EXPECT_EQ(Dialog.RegNo()->currentText(), "7 - Seven");
}

TEST_F(RegisterDialog, SavesRegisterOperatorValueAndRemembersTheUnit)
{
    // Velocity 1 shares the unit group of register 5.
    Catalogue().SetSelectedUnit(65, 1);
    TypeInto(Dialog.RegNo(), "5 - Requested velocity");
    EXPECT_EQ(Dialog.Unit()->currentIndex(), 1);
    Dialog.Operator()->setCurrentIndex(2);
    TypeInto(Dialog.Value(), "100");
    Dialog.Unit()->setCurrentIndex(0);
    Dialog.OKButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Prompt.Texts.empty());
    const vx::TElementCells cells = Saved();
    // Register 5, operator item 2, then the value cell of 100 (0x64) in unit 0.
    EXPECT_EQ(HexText(std::span(cells).first(4)), "05 02 00 64");
    EXPECT_EQ(Catalogue().GetSelectedUnit(65), 0);
}

TEST_F(RegisterDialog, ANumberOutsideOneTo255IsRefusedAndAByteNumberStored)
{
    for (const char* refused : {"300", "0", "-1"}) {
        // The focus starts elsewhere, so finding it in the number field proves that the refusal
        // moved it there.
        Dialog.Value()->setFocus();
        TypeInto(Dialog.RegNo(), refused);
        Dialog.OKButton()->click();
        EXPECT_TRUE(Dialog.isVisible()) << refused;
        EXPECT_FALSE(Dialog.CloseAllowed()) << refused;
        ASSERT_FALSE(Prompt.Texts.empty());
        EXPECT_EQ(Prompt.Texts.back(), "The register number must be 1 to 255.");
        EXPECT_TRUE(HasFocus(&Dialog, Dialog.RegNo())) << refused;
    }
    TypeInto(Dialog.RegNo(), "44");
    Dialog.OKButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Saved()[0], 44);
    EXPECT_EQ(Dialog.Register(), 44);
}

TEST_F(RegisterDialog, TextsThatDoNotConvertKeepItOpenWithTheFocusInTheirField)
{
    TypeInto(Dialog.RegNo(), "abc");
    EXPECT_EQ(Dialog.Unit()->count(), 0);
    Dialog.Value()->setFocus();
    Dialog.OKButton()->click();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Prompt.Texts.back(), "The register number \"abc\" is not a whole number.");
    EXPECT_TRUE(HasFocus(&Dialog, Dialog.RegNo()));

    // A listed register comes first so that only the value is left to refuse. The comma is not
    // taken as a decimal point.
    Pick(Dialog.RegNo(), 1);
    TypeInto(Dialog.Value(), "1,5");
    Dialog.RegNo()->setFocus();
    Dialog.OKButton()->click();
    EXPECT_TRUE(Dialog.isVisible());
    EXPECT_EQ(Prompt.Texts.back(), "The value \"1,5\" is not a number.");
    EXPECT_TRUE(HasFocus(&Dialog, Dialog.Value()));
}

TEST_F(RegisterDialog, TheCloseBoxWaitsForOkOrCancelAndThenActsAsCancel)
{
    // Neither button has been pressed yet, so the close request is turned down and the dialog
    // stays.
    EXPECT_FALSE(Dialog.close());
    EXPECT_TRUE(Dialog.isVisible());
    Dialog.CancelButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);

    // The permission from Cancel outlasts hiding and showing again.
    Dialog.show();
    EXPECT_TRUE(Dialog.close());
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);

    // A refused OK takes the permission back.
    Dialog.show();
    TypeInto(Dialog.Value(), "x");
    Dialog.OKButton()->click();
    EXPECT_FALSE(Dialog.close());
    EXPECT_TRUE(Dialog.isVisible());
}

TEST_F(RegisterDialog, PickingOrTypingARegisterFillsItsUnits)
{
    // Chosen before the pick, so item 1 below shows that the catalogue's remembered unit is
    // applied to the fresh list.
    Catalogue().SetSelectedUnit(5, 1);
    const int velocity = Dialog.RegNo()->findText("5 - Requested velocity");
    ASSERT_GE(velocity, 0);
    Pick(Dialog.RegNo(), velocity);
    EXPECT_EQ(Dialog.Register(), 5);
    EXPECT_EQ(Dialog.Unit()->itemText(0), "RPM");
    EXPECT_EQ(Dialog.Unit()->currentIndex(), 1);
    // Register 2 has no units, so those of register 5 must be cleared away.
    TypeInto(Dialog.RegNo(), "2");
    EXPECT_EQ(Dialog.Register(), 2);
    EXPECT_EQ(Dialog.Unit()->count(), 0);
}

} // namespace
} // namespace vxtest
