// The set-position, save-position, zero-search and wait-time dialogs driven through their
// controls.
#include "MotionDialogsFixture.h"

#include "platform/Errors.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using vxtest::RunDialog;

// Fixture for four dialogs reached through the shared Dialogs. The accessors return references,
// and the tests rely on a dialog keeping its text and choice from one call to the next.
class PlovWarePosition : public vxtest::MotionDialogsTest {
protected:
    vx::TPlovWarePosition& Position() { return Dialogs.Position(); }
    vx::TPlovWareZeroSearch& ZeroSearch() { return Dialogs.ZeroSearch(); }
    vx::TPlovWareWaitTime& WaitTime() { return Dialogs.WaitTime(); }
};

TEST_F(PlovWarePosition, SetPositionTakesANumberOrARegister)
{
    Position().SetKind(true);
    EXPECT_EQ(Position().windowTitle(), "Set position");
    vx::TElementCells cells{};
    ASSERT_EQ(RunDialog(Position(), [&] { Position().Position()->setEditText("-12.5"); }, Position().OKButton()),
              QDialog::Accepted);
    Position().SaveCells(cells);
    EXPECT_EQ(cells[0], 0);
    // The value cell starts behind the kind byte, 0 for a number and 1 for a register. The unit
    // begins as 0xFF so that the 0 expected below must have been read from the cells.
    std::size_t cursor = 1;
    std::uint8_t unit = 0xFF;
    double value = 0;
    ASSERT_TRUE(vx::ReadValueCell(cells, cursor, unit, value));
    EXPECT_EQ(value, -12.5);
    EXPECT_EQ(unit, 0);

    // Registers are stored counting from zero: item 2 gives kind 1 and a value of 2, and a stored
    // 1 comes back as "Register 2".
    Position().Position()->setCurrentIndex(2);
    Position().SaveCells(cells);
    EXPECT_EQ(Bytes(cells, 3), "01 00 02");
    Position().LoadCells(vxtest::SCellWriter().Byte(1).Value(1).Cells);
    EXPECT_EQ(Position().Position()->currentText(), "Register 2");
    Position().LoadCells(vxtest::SCellWriter().Byte(0).Value(250000).Cells);
    EXPECT_EQ(Position().Position()->currentText(), "250000");

    // A text that is no number fails the save, the cells as they were.
    const vx::TElementCells before = cells;
    // The cells hold the register form at this point, so even a changed kind byte would break the
    // comparison.
    Position().Position()->setEditText("12a");
    EXPECT_THROW(Position().SaveCells(cells), vx::Exception);
    EXPECT_EQ(cells, before);
}

TEST_F(PlovWarePosition, SavePositionAlwaysNamesARegister)
{
    Position().SetKind(true);
    // Leaves a free number in the box, which the switch to saving has to replace with a register
    // because the list is then no longer editable.
    Position().Position()->setEditText("123");
    Position().SetKind(false);
    EXPECT_EQ(Position().windowTitle(), "Save position");
    EXPECT_FALSE(Position().Position()->isEditable());
    EXPECT_FALSE(Position().CountLabel()->isVisibleTo(&Position()));
    EXPECT_EQ(Position().Position()->currentText(), "Register 1");
    vx::TElementCells cells{};
    // A filler other than 0 proves that the save writes the cell: Register 1 is stored as 0, which
    // a cleared array would hold anyway. This form has no kind byte, so cell 0 is the register
    // itself.
    cells[0] = 0x55;
    ASSERT_EQ(RunDialog(Position(), {}, Position().OKButton()), QDialog::Accepted);
    Position().SaveCells(cells);
    EXPECT_EQ(cells[0], 0);

    Position().LoadCells(vxtest::SCellWriter().Byte(2).Cells);
    EXPECT_EQ(Position().Position()->currentText(), "Register 3");
    Position().SetKind(true);
    EXPECT_TRUE(Position().Position()->isEditable());
    EXPECT_TRUE(Position().CountLabel()->isVisibleTo(&Position()));
}

TEST_F(PlovWarePosition, TheZeroSearchListFollowsTheFamilyAndStoresTheSameKinds)
{
    struct SCase {
        int Family;
        QStringList Items;
        int GroupHeight;
    };
    // Only families 0 and 62 offer the torque search here. The third item adds 23 pixels to the
    // group, from 58 to 81, and the dialog's height follows the group.
    const std::vector<SCase> cases = {
        {1, {"Sensor type 1 zero search", "Sensor type 2 zero search"}, 58},
        {17, {"Sensor type 1 zero search", "Sensor type 2 zero search"}, 58},
        {0, {"Torque zero search", "Sensor type 1 zero search", "Sensor type 2 zero search"}, 81},
        {62, {"Torque zero search", "Sensor type 1 zero search", "Sensor type 2 zero search"}, 81},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.Family);
        Editor->SetMotorType(test.Family);
        EXPECT_EQ(ZeroSearch().Mode()->Items(), test.Items);
        EXPECT_EQ(ZeroSearch().Mode()->height(), test.GroupHeight);
        EXPECT_EQ(ZeroSearch().height(), ZeroSearch().Mode()->geometry().bottom() + 1 + 7);
        // The round before ended with sensor type 2 chosen, so from the second case on this also
        // shows that the choice does not outlive a family switch.
        EXPECT_EQ(ZeroSearch().Mode()->ItemIndex(), -1);
        // The item of sensor type 1 moves with the family: 0 where the list has two entries, 1
        // where torque comes first. The stored kind must be 1 in both, so the test looks the item
        // up by its text.
        const int sensor1 = test.Items.indexOf("Sensor type 1 zero search");
        vx::TElementCells cells{};
        ASSERT_EQ(RunDialog(ZeroSearch(), [&] { Choose(ZeroSearch().Mode(), sensor1); }, ZeroSearch().OKButton()),
                  QDialog::Accepted);
        ZeroSearch().SaveCells(cells);
        EXPECT_EQ(cells[0], 1);
        cells[0] = 2;
        ZeroSearch().LoadCells(cells);
        EXPECT_EQ(ZeroSearch().Mode()->Button(ZeroSearch().Mode()->ItemIndex())->text(), "Sensor type 2 zero search");
    }
}

TEST_F(PlovWarePosition, AZeroSearchMustBeChosen)
{
    struct SCase {
        int Family;
        std::uint8_t Stored;
    };
    // Torque under families 1 and 17, and kinds beyond every list, choose none.
    const SCase cases[] = {{1, 0}, {17, 0}, {0, 3}, {1, 3}, {0, 0xFF}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.Family << ", " << int(test.Stored));
        // Family 0 with kind 1 gives a real choice first, so the -1 below is not just the state of
        // a fresh dialog.
        Editor->SetMotorType(0);
        ZeroSearch().LoadCells(vxtest::SCellWriter().Byte(1).Cells);
        Editor->SetMotorType(test.Family);
        ZeroSearch().LoadCells(vxtest::SCellWriter().Byte(test.Stored).Cells);
        EXPECT_EQ(ZeroSearch().Mode()->ItemIndex(), -1);
        Prompt.Texts.clear();
        EXPECT_EQ(Confirm(ZeroSearch(), ZeroSearch().OKButton(), ZeroSearch().CancelButton(), {}), vxtest::StayedOpen);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"Choose a zero search."});
    }
}

TEST_F(PlovWarePosition, TheWaitTimeMustFitSixteenBits)
{
    struct SCase {
        const char* Text;
        bool Refused;
    };
    // The limit is 2^16 - 1 = 65535 and applies before any fraction is dropped, so 65535.5 is
    // refused. Within the range a fraction is kept: 250.9 comes back as typed.
    const SCase cases[] = {{"70000", true}, {"-1", true}, {"65535.5", true},
                           {"65535", false}, {"250.9", false}, {"0", false}};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.Text);
        Prompt.Texts.clear();
        bool focused = false;
        const int result = Confirm(
            WaitTime(), WaitTime().OKButton(), WaitTime().CancelButton(), [&] { WaitTime().Time()->setText(test.Text); },
            [&] { focused = WaitTime().Time()->hasFocus(); });
        if (test.Refused) {
            EXPECT_EQ(result, vxtest::StayedOpen);
            EXPECT_TRUE(focused);
            EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"The wait time must be 0 to 65535 ms."});
            continue;
        }
        ASSERT_EQ(result, QDialog::Accepted);
        vx::TElementCells cells{};
        WaitTime().SaveCells(cells);
        // Emptied so that the text compared below can only come from the cells.
        WaitTime().Time()->clear();
        WaitTime().LoadCells(cells);
        EXPECT_EQ(WaitTime().Time()->text(), test.Text);
    }
    // A text that is no number passes OK and fails the save, the cells as they were.
    const vxtest::SCellWriter stored = vxtest::SCellWriter().Value(100);
    WaitTime().LoadCells(stored.Cells);
    // Unlike a number out of range, this text gets past OK, so whoever calls SaveCells() must
    // expect it to throw.
    ASSERT_EQ(RunDialog(WaitTime(), [&] { WaitTime().Time()->setText("1s"); }, WaitTime().OKButton()),
              QDialog::Accepted);
    vx::TElementCells cells = stored.Cells;
    EXPECT_THROW(WaitTime().SaveCells(cells), vx::Exception);
    EXPECT_EQ(cells, stored.Cells);
}

} // namespace
