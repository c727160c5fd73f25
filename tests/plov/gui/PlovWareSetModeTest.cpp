/*
 * Checks how the set mode dialog follows the editor's motor family and how it keeps the chosen
 * mode in the element's first cell. SetMotorType on the editor refills the dialog's list and
 * clears the choice, LoadCells and SaveCells move the item index to and from the cell, and OK
 * refuses to close the dialog while no mode is chosen.
 */
#include "RegisterDialogsFixture.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vxtest {
namespace {

class SetModeDialog : public RegisterDialogsTest {
protected:
    // The members are initialised before this body runs, so the reference Dialog is already bound.
    SetModeDialog() { Dialog.show(); }
    ~SetModeDialog() override { Dialog.hide(); }

    QStringList Items() const
    {
        QStringList texts;
        for (int index = 0; index < Dialog.ItemCount(); ++index)
            texts << Dialog.Item(index)->text();
        return texts;
    }

    vx::TPlovWareSetMode& Dialog = Dialogs.SetMode();
};

TEST_F(SetModeDialog, TheEditorsFamilySwitchSetsTheModeList)
{
    struct SCase {
        int Family;
        int Count;
        int GroupHeight;
        int Index;
        const char* Item;
    };
    // Heights grow by 20 per item over a base of 28: eight items give 188, four give 108. Families
    // 17 and 1 differ only in the text of the last item.
    const SCase cases[] = {
        {0, 8, 188, 3, "Analogue velocity"},
        {0, 8, 188, 7, "Direct torque"},
        {17, 4, 108, 3, "Gear mode"},
        {1, 4, 108, 3, "Gear mode (only for firmware > V3.00)"},
        {6, 8, 188, 5, "Velocity/analogue torque"},
        {126, 8, 188, 4, "Analogue velocity (with deadband)"},
    };
    for (const SCase& test : cases) {
        Editor->SetMotorType(test.Family);
        ASSERT_EQ(Dialog.ItemCount(), test.Count) << test.Family;
        EXPECT_EQ(Dialog.Item(test.Index)->text(), test.Item) << test.Family;
        EXPECT_EQ(Dialog.Mode()->height(), test.GroupHeight) << test.Family;
        // QRect::bottom() is the last row inside the rectangle, hence the 1; the 7 is the margin
        // below the group.
        EXPECT_EQ(Dialog.height(), Dialog.Mode()->geometry().bottom() + 1 + 7) << test.Family;
        EXPECT_EQ(Dialog.ItemIndex(), -1) << test.Family;
    }
}

TEST_F(SetModeDialog, AnUnknownFamilyLeavesAnEmptyListAtItsHeight)
{
    // Family 17 comes first to set a known height of 108, which the unknown family then leaves
    // alone.
    Editor->SetMotorType(17);
    Editor->SetMotorType(62);
    EXPECT_EQ(Dialog.ItemCount(), 0);
    EXPECT_EQ(Dialog.Mode()->height(), 108);
}

TEST_F(SetModeDialog, SavesAndLoadsTheItemIndex)
{
    vx::TElementCells cells{};
    cells[0] = 6;
    Dialog.LoadCells(cells);
    EXPECT_EQ(Dialog.ItemIndex(), 6);
    EXPECT_TRUE(Dialog.Item(6)->isChecked());
    Dialog.Item(2)->click();
    Dialog.OKButton()->click();
    EXPECT_FALSE(Dialog.isVisible());
    EXPECT_TRUE(Prompt.Texts.empty());
    Dialog.SaveCells(cells);
    EXPECT_EQ(cells[0], 2);
}

TEST_F(SetModeDialog, OkWithoutAModeIsRefusedAfterAFamilySwitch)
{
    vx::TElementCells cells{};
    cells[0] = 7;
    Dialog.LoadCells(cells);
    // The switch drops the loaded mode 7, which the new list of four items does not have.
    Editor->SetMotorType(17);
    Dialog.OKButton()->click();
    EXPECT_TRUE(Dialog.isVisible());
    ASSERT_EQ(Prompt.Texts.size(), 1u);
    EXPECT_EQ(Prompt.Texts[0], "Choose a mode.");
    Dialog.SaveCells(cells);
    // No choice is index -1, which becomes 0xFF in the byte cell.
    EXPECT_EQ(cells[0], 0xFF);
}

TEST_F(SetModeDialog, AStoredIndexBeyondTheListChoosesNoMode)
{
    vx::TElementCells cells{};
    // A valid mode is loaded first, so there is a checked button for the bad index to clear.
    cells[0] = 1;
    Dialog.LoadCells(cells);
    for (const std::uint8_t beyond : {std::uint8_t{0xFF}, std::uint8_t{8}}) {
        cells[0] = beyond;
        Dialog.LoadCells(cells);
        EXPECT_EQ(Dialog.ItemIndex(), -1) << int(beyond);
        // ItemIndex alone is not enough: a button left checked would show a mode that the dialog
        // does not hold.
        for (int index = 0; index < Dialog.ItemCount(); ++index)
            EXPECT_FALSE(Dialog.Item(index)->isChecked()) << index;
    }
    Dialog.OKButton()->click();
    EXPECT_TRUE(Dialog.isVisible());
}

} // namespace
} // namespace vxtest
