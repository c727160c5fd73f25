/*
 * Drives the editor with motor families and module records and checks how many inputs and outputs
 * the two condition dialogs then offer. The module type is the first byte of the record, and the
 * counts follow from family and type together. Both settings persist in the editor, so the order
 * of SetMotorType and SetModuleInfo matters, and the table test clears the module before each
 * case. A change of either also puts the rows of the multiple views back to "don't care". The last
 * test reads the other fields of the record from the editor's state.
 */
#include "MotionDialogsFixture.h"

#include "plov/gui/PlovLevelRow.h"

#include <vector>

namespace vxtest {
namespace {

std::vector<std::uint8_t> IoModuleRecord(int moduleType)
{
    std::vector<std::uint8_t> record(102, 0);
    record[0] = static_cast<std::uint8_t>(moduleType);
    return record;
}

class EditorIoLayout : public MotionDialogsTest {
protected:
    // Every row of both multiple views at "High", so that a reset shows.
    void ChooseHighEverywhere()
    {
        // The two rows after the inputs are the motor error and in position signals, which must be
        // reset as well.
        for (int row = 0; row < vx::TPlovWareInput::MaxInputs + 2; ++row)
            Input().Row(row)->SetChoice(vx::TPlovLevelRow::High);
        for (int row = 0; row < vx::TPlovWareOutput::MaxOutputs; ++row)
            Output().Row(row)->SetChoice(vx::TPlovLevelRow::High);
    }
    bool AllDontCare() const
    {
        // The dialog accessors are not const; the cast serves only to read the choices.
        auto& dialogs = const_cast<vx::TMotionDialogs&>(Dialogs);
        for (int row = 0; row < vx::TPlovWareInput::MaxInputs + 2; ++row)
            if (dialogs.Input().Row(row)->Choice() != vx::TPlovLevelRow::DontCare)
                return false;
        for (int row = 0; row < vx::TPlovWareOutput::MaxOutputs; ++row)
            if (dialogs.Output().Row(row)->Choice() != vx::TPlovLevelRow::DontCare)
                return false;
        return true;
    }
};

TEST_F(EditorIoLayout, FamilyAndModuleSetTheInputsAndOutputsOffered)
{
    struct Case {
        const char* Name;
        int Family;
        int Module;  // -1: no module information given
        int Outputs;
        int Inputs;
    };
    // An unknown module leaves a servo with nothing but family 17 with eight and eight, while
    // module 51 gives one output and three inputs to families 14 and 17 alike.
    const Case cases[] = {
        {"Vox400 without a module", 14, -1, 0, 0},
        {"Vox400 with an I/O module", 14, 51, 1, 3},
        {"servo with the program module", 6, 4, 4, 8},
        {"servo with module 57", 6, 57, 4, 8},
        {"servo with a fieldbus module", 6, 53, 2, 4},
        {"servo with module 50", 6, 50, 6, 6},
        {"servo with module 3", 6, 3, 0, 1},
        {"servo with an unknown module", 6, 99, 0, 0},
        {"Dul85 without a module", 17, -1, 8, 8},
        {"Dul85 with the program module", 17, 4, 8, 8},
        {"Dul85 with an unknown module", 17, 99, 8, 8},
        {"Dul85 with module 51", 17, 51, 1, 3},
        {"Dul75", 1, 0, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this the module of the previous case would still count after the change of
        // family.
        Editor->SetModuleInfo(IoModuleRecord(0));
        Editor->SetMotorType(c.Family);
        // The rows are spoiled just before the last call, so that this call has to do the reset. A
        // case without a module repeats the family for that purpose.
        ChooseHighEverywhere();
        if (c.Module >= 0)
            Editor->SetModuleInfo(IoModuleRecord(c.Module));
        else
            Editor->SetMotorType(c.Family);
        EXPECT_EQ(Output().OutputCount(), c.Outputs);
        EXPECT_EQ(Input().InputCount(), c.Inputs);
        EXPECT_TRUE(AllDontCare());
    }
}

TEST_F(EditorIoLayout, AServoSwitchKeepsTheModulesInputsAndOutputs)
{
    Editor->SetMotorType(6);
    Editor->SetModuleInfo(IoModuleRecord(50));
    // Families 6 and 14 share the module's six and six; family 17 then goes to its own eight
    // outputs.
    Editor->SetMotorType(14);
    EXPECT_EQ(Output().OutputCount(), 6);
    EXPECT_EQ(Input().InputCount(), 6);
    Editor->SetMotorType(17);
    EXPECT_EQ(Output().OutputCount(), 8);
}

TEST_F(EditorIoLayout, ModuleRecordGivesFlashSizeVersionAndType)
{
    std::vector<std::uint8_t> record = IoModuleRecord(7);
    // The size is stored low byte first: 00 FA is 0xFA00, or 64000.
    record[2] = 0x00;
    record[3] = 0xFA;
    record[5] = 0x11;
    Editor->SetModuleInfo(record);
    EXPECT_EQ(Editor->State().FlashSize(), 64000);
    EXPECT_EQ(Editor->State().ModuleBinaryVersion(), 0x11);
    EXPECT_EQ(Editor->State().ModuleType(), 7);
    // A short record counts its missing bytes as 0.
    Editor->SetModuleInfo({51, 0, 0x10});
    EXPECT_EQ(Editor->State().FlashSize(), 0x10);
    EXPECT_EQ(Editor->State().ModuleBinaryVersion(), 0);
    EXPECT_EQ(Input().InputCount(), 3);
}

} // namespace
} // namespace vxtest
