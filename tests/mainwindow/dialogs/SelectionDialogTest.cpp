// The code words of the offline motor and module selection.
#include "mainwindow/dialogs/MotorModuleSelection.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Picks motor, option and module in the dialog's combo boxes and checks the number it builds from
// them. The model code sits in the low byte, the option index in the next byte and the module code
// from bit 16 up. The motor has to be chosen first, since that fills the module and option lists.
// Picking updates FCode, and Button1Click() hands the choice over as FResult.
int ItemOf(QComboBox* combo, const char* text)
{
    // findText() matches the whole text exactly, so the trailing space in one of the motor names
    // below counts. A missing text gives -1, which is reported and then clears the selection.
    const int index = combo->findText(text);
    EXPECT_GE(index, 0) << text;
    return index;
}

// What the user does: pick an item, which runs the change handler.
void PickMotor(vx::TfrmMotorModuleSelection& d, const char* text)
{
    d.ComboBox1->setCurrentIndex(ItemOf(d.ComboBox1, text));
    // Setting the index from code does not emit activated(), so the handler is called directly.
    d.ComboBox1Change();
}
void PickModule(vx::TfrmMotorModuleSelection& d, const char* text)
{
    d.ComboBox2->setCurrentIndex(ItemOf(d.ComboBox2, text));
    d.ComboBox2Change();
}
void PickOption(vx::TfrmMotorModuleSelection& d, int index)
{
    d.ComboBox3->setCurrentIndex(index);
    d.ComboBox3Change();
}

TEST(SelectionDialog, ApplyGivesModelOptionAndModuleInOneWord)
{
    struct TCase {
        const char* Motor;
        int Option;  // -1: not touched
        const char* Module;
        int Result;
    };
    for (const TCase& c : {
             // In hexadecimal this is 0x340251: module 52 is 0x34, option 2 is 0x02 and model 81
             // is 0x51.
             TCase{"RUK340", 2, "EthernetIP", 81 + 0x200 + 52 * 65536},
             TCase{"RUK230", 1, "CANOpen DSP301/DSP402", 68 + 0x100 + 3 * 65536},
             TCase{"VOX400 D5 (with internal brake) ", -1, "VOX00-B42 -Fast IO module", 13 + 57 * 65536},
             TCase{"VOX140", -1, "VOX00-EM -ModbusTCP", 3 + 56 * 65536},
             TCase{"VOX50", -1, "VOX00-B1/B4 -Std. I/O module", 1},
         }) {
        vx::TfrmMotorModuleSelection d;
        PickMotor(d, c.Motor);
        if (c.Option >= 0)
            PickOption(d, c.Option);
        PickModule(d, c.Module);
        d.Button1Click();
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.Motor;
        EXPECT_EQ(d.FResult, c.Result) << c.Motor;
        EXPECT_TRUE(d.FModuleChosen);
    }
}

TEST(SelectionDialog, ListsFollowTheModel)
{
    vx::TfrmMotorModuleSelection d;
    EXPECT_FALSE(d.ComboBox2->isEnabled());
    PickMotor(d, "VOX95");
    // One dialog serves the whole test, so the counts also show that a new motor replaces the
    // lists instead of adding to them.
    EXPECT_EQ(d.ComboBox2->count(), 14);
    EXPECT_TRUE(d.ComboBox3->isHidden());
    PickMotor(d, "VOX3000 D2 (No brake)");
    EXPECT_EQ(d.ComboBox2->count(), 17);
    PickMotor(d, "RUK232");
    EXPECT_EQ(d.ComboBox2->count(), 2);
    EXPECT_EQ(d.ComboBox3->count(), 2);
    EXPECT_FALSE(d.ComboBox3->isHidden());
    PickMotor(d, "RUK513");
    EXPECT_EQ(d.ComboBox2->count(), 9);
    EXPECT_EQ(d.ComboBox3->count(), 3);
    EXPECT_EQ(d.ComboBox2->itemText(0), "No optional protocol");
}

TEST(SelectionDialog, ModuleZeroSelectsTheFirstOfTheTwoRows)
{
    vx::TfrmMotorModuleSelection d;
    // The motor comes first because the module codes are looked up in the list it fills.
    d.SetMotorCode(2);
    d.SetModuleType(54);
    EXPECT_EQ(d.ComboBox2->currentText(), "VOX00-EL -PowerLink");
    d.SetModuleType(0);
    EXPECT_EQ(d.ComboBox2->currentIndex(), 0);
    // An unknown module clears the selection, but the requested value stays in FPresetModule.
    d.SetModuleType(99);
    EXPECT_EQ(d.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(d.FPresetModule, 99);
}

TEST(SelectionDialog, SetMotorCodePresetsModelAndOption)
{
    vx::TfrmMotorModuleSelection d;
    // The value splits into model 81 in the low byte and option 2 from 0x200.
    d.SetMotorCode(81 | 0x200);
    EXPECT_EQ(d.ComboBox1->currentText(), "RUK340");
    EXPECT_EQ(d.ComboBox3->currentIndex(), 2);
    EXPECT_EQ(d.FCode & 0xFF, 81);

    // 67 is not in the table: the motor stays, the option still follows the bits.
    d.SetMotorCode(67 | 0x100);
    EXPECT_EQ(d.ComboBox1->currentText(), "RUK340");
    EXPECT_EQ(d.ComboBox3->currentIndex(), 1);
}

TEST(SelectionDialog, WzModelWithoutItemLeavesNoSelectionAndAModuleCountsAsNone)
{
    vx::TfrmMotorModuleSelection d;
    PickMotor(d, "VOX800 D2 (No brake)");
    PickModule(d, "VOX00-EC -EtherCAT");
    // Code 47 has no item in the motor list, so the selection is cleared and the model byte
    // becomes 0.
    d.SetMotorCode(47);
    EXPECT_EQ(d.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(d.FCode & 0xFF, 0);
    // The module list keeps its items but their codes are gone: picking one and Apply must not
    // read past the codes, and give no module.
    ASSERT_GT(d.ComboBox2->count(), 10);
    EXPECT_TRUE(d.FModuleCodes.empty());
    d.ComboBox2->setCurrentIndex(10);
    d.ComboBox2Change();
    // The whole word is 0, so nothing remains of the EtherCAT module picked earlier either.
    EXPECT_EQ(d.FCode, 0);
    d.Button1Click();
    EXPECT_EQ(d.FResult, 0);
}

TEST(SelectionDialog, CancelKeepsTheResultButNotTheModuleFlag)
{
    vx::TfrmMotorModuleSelection d;
    PickMotor(d, "VOX141");
    d.Button1Click();
    ASSERT_EQ(d.FResult, 4);
    // Apply works without a module; the flag stays false because no module was picked.
    EXPECT_FALSE(d.FModuleChosen);
    PickMotor(d, "RUK511");
    PickModule(d, "Bluetooth");
    d.Button2Click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(d.FResult, 4);
    // The flag is set when a module is picked, not on Apply, so it stays true after Cancel while
    // FResult keeps the 4 from the earlier Apply.
    EXPECT_TRUE(d.FModuleChosen);
}

TEST(SelectionDialog, ModelTableMapsItemsAndWzModels)
{
    EXPECT_EQ(vx::SelectableModels[0], 1);
    EXPECT_EQ(vx::SelectableModels[31], 102);
    // Entries 32 and 33 share code 40, so a code does not always lead back to a single entry.
    EXPECT_EQ(vx::SelectableModels[32], 40);
    EXPECT_EQ(vx::SelectableModels[33], 40);
    EXPECT_EQ(vx::SelectableModels[48], 55);
    // Entries without a model hold 0, checked here just after entry 48 and again at 239.
    EXPECT_EQ(vx::SelectableModels[49], 0);
    EXPECT_EQ(vx::SelectableModels[239], 0);
}

} // namespace
