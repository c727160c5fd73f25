/*
 * Plays scripted users against the variable list and its edit dialog, on the table of a real
 * program. A modal hook stands in for the dialog's event loop: a showing takes one entry from
 * Steps, which works the controls and returns the button pressed to the list's Add or Edit action.
 * A refused entry leads to another showing, so a test queues as many steps as it expects showings.
 * Refusals are read from the prompt's texts, results from the table, the cells and the changed
 * flag.
 */
#include "ErrorBoxRecorder.h"
#include "RegisterDialogsFixture.h"
#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include "plov/PlovVarTable.h"
#include "ui/LanguageLibrary.h"
#include "ui/LanguageTargets.h"
#include "ui/ModalRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>

#include <deque>
#include <functional>

namespace vxtest {
namespace {

// What the user does in one showing of the variable dialog; returns the button pressed.
using TVarStep = std::function<int(vx::TPlovWareVar&)>;

class UserRegisters : public RegisterDialogsTest {
protected:
    UserRegisters()
    {
        vx::SetModalHook([this](QDialog& dialog) {
            EXPECT_EQ(&dialog, &Dialogs.Var());
            // Rejecting ends the action, so a surplus showing becomes a failed test and not an
            // endless round of retries.
            if (Steps.empty()) {
                ADD_FAILURE() << "the variable dialog was shown once more than expected";
                return int(QDialog::Rejected);
            }
            const TVarStep step = std::move(Steps.front());
            Steps.pop_front();
            dialog.show();
            const int result = step(Dialogs.Var());
            dialog.hide();
            return result;
        });
        List.SetTable(&Table());
    }
    // The hook holds a pointer to this fixture; left in place, the next modal dialog would call
    // into a destroyed object.
    ~UserRegisters() override { vx::SetModalHook({}); }

    vx::TPlovVarTable& Table() { return Program().VarTable(); }

    // A null location leaves the box unchecked and so asks for automatic placement; other text is
    // entered as it is, valid or not. The closure keeps the pointers, not copies of the text, so
    // pass string literals.
    static TVarStep Fill(const char* name, int type, const char* location)
    {
        return [=](vx::TPlovWareVar& dialog) {
            dialog.NameEdit()->setText(name);
            dialog.TypeComboBox()->setCurrentIndex(type);
            dialog.LocationCheckBox()->setChecked(location != nullptr);
            if (location)
                dialog.LocationEdit()->setText(location);
            return int(QDialog::Accepted);
        };
    }
    static TVarStep Cancel()
    {
        return [](vx::TPlovWareVar&) { return int(QDialog::Rejected); };
    }

    QString Cell(int row, int column) const
    {
        const QTableWidgetItem* item = List.VarList()->item(row, column);
        return item ? item->text() : QString("<none>");
    }
    int RowOf(const char* name) const
    {
        for (int row = 0; row < List.VarList()->rowCount(); ++row)
            if (Cell(row, 0) == name)
                return row;
        return -1;
    }
    void Select(const char* name)
    {
        const int row = RowOf(name);
        // ASSERT leaves just this helper: the test runs on with the selection it had before.
        ASSERT_GE(row, 0) << name;
        List.VarList()->selectRow(row);
    }

    std::deque<TVarStep> Steps;
    vx::TPlovWareVarTable& List = Dialogs.VarTable();
};

TEST_F(UserRegisters, TheListShowsEveryVariableInTableOrder)
{
    ASSERT_TRUE(Table().AddAuto("Speed", 1, 0).empty());
    ASSERT_TRUE(Table().AddVariable("Odd", 5, 0, 200, false, false, 3).empty());
    // Fills the rows from the table, into which the two variables went without the list.
    List.SetTable(&Table());
    ASSERT_EQ(List.VarList()->rowCount(), Table().Count());
    const QStringList headers = {"Name", "Type", "Location", "System"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(List.VarList()->horizontalHeaderItem(column)->text(), headers[column]);
    EXPECT_EQ(Cell(0, 0), "Inputs");
    EXPECT_EQ(Cell(0, 1), "8 bit unsigned");
    EXPECT_EQ(Cell(0, 2), "0");
    EXPECT_EQ(Cell(0, 3), "System");
    EXPECT_EQ(Cell(RowOf("Tick counter"), 1), "32 bit signed");
    const int speed = RowOf("Speed");
    // Two variables were appended, so Speed is at Count - 2 and Odd in the row after it.
    EXPECT_EQ(speed, Table().Count() - 2);
    EXPECT_EQ(Cell(speed, 1), "16 bit unsigned");
    EXPECT_EQ(Cell(speed, 2), "Auto");
    EXPECT_EQ(Cell(speed, 3), "User");
    EXPECT_EQ(Cell(speed + 1, 1), "Unknown!");
    EXPECT_EQ(Cell(speed + 1, 2), "200");
}

TEST_F(UserRegisters, SystemVariablesCannotBeEditedOrRemoved)
{
    const int count = Table().Count();
    Select("Register 1");
    // Steps is empty, so a dialog opened by one of these actions would fail the test in the hook.
    List.EditBtn()->click();
    emit List.VarList()->cellDoubleClicked(RowOf("Register 1"), 0);
    List.RemoveBtn()->click();
    EXPECT_EQ(Table().Count(), count);
    EXPECT_FALSE(List.Changed());
    // Nothing selected: nothing either.
    List.VarList()->clearSelection();
    List.EditBtn()->click();
    List.RemoveBtn()->click();
    EXPECT_EQ(Table().Count(), count);
}

TEST_F(UserRegisters, ALocationOutsideTheByteIsRefusedAndTheDialogShownAgain)
{
    // 300 is above 255, so accepting it brings one message and a second showing with the same
    // entries; 100 then goes through and ends the action.
    Steps = {Fill("Speed", 1, "300"),
             [](vx::TPlovWareVar& dialog) {
                 // As the user left it.
                 EXPECT_EQ(dialog.NameEdit()->text(), "Speed");
                 EXPECT_TRUE(dialog.LocationCheckBox()->isChecked());
                 EXPECT_TRUE(dialog.LocationEdit()->isEnabled());
                 EXPECT_EQ(dialog.LocationEdit()->text(), "300");
                 dialog.LocationEdit()->setText("100");
                 return int(QDialog::Accepted);
             }};
    List.AddBtn()->click();
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(Prompt.Texts.size(), 1u);
    EXPECT_EQ(Prompt.Texts[0], "Unable to add variable: The location must be 0 to 255.");
    const vx::SVarElem* speed = Table().FindVariable("Speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->Address, 100);
    EXPECT_EQ(speed->Type, 1);
    EXPECT_TRUE(List.Changed());
    EXPECT_EQ(Cell(RowOf("Speed"), 2), "100");
}

TEST_F(UserRegisters, CancelAfterARefusalAddsNothing)
{
    const int count = Table().Count();
    // 44 is free: the low byte of 300 must not be taken for it.
    Steps = {Fill("Speed", 0, "300"), Fill("Speed", 0, "-1"), Cancel()};
    List.AddBtn()->click();
    EXPECT_TRUE(Steps.empty());
    // Three showings but two messages: 300 and -1 lie on either side of 0 to 255, and Cancel ends
    // the action in silence.
    ASSERT_EQ(Prompt.Texts.size(), 2u);
    EXPECT_EQ(Prompt.Texts[1], "Unable to add variable: The location must be 0 to 255.");
    EXPECT_EQ(Table().Count(), count);
    EXPECT_EQ(List.VarList()->rowCount(), count);
    EXPECT_FALSE(List.Changed());
}

TEST_F(UserRegisters, TheTablesRefusalIsShownWithItsText)
{
    // A 32-bit variable at 254 would run past 255; one at 33 overlaps "Register 1".
    Steps = {Fill("Big", 3, "254"), Fill("Big", 3, "33"), Fill("Big", 3, nullptr)};
    // 254 and 33 are both in range by themselves, so here the table refuses because of the size
    // and the neighbours, and its own text follows the prefix. The third step drops the location
    // and lets the table choose a free place.
    List.AddBtn()->click();
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(Prompt.Texts.size(), 2u);
    EXPECT_EQ(Prompt.Texts[0], "Unable to add variable: Specified variable location and size do not fit in the "
                               "variable space (0 to 255).");
    EXPECT_EQ(Prompt.Texts[1], "Unable to add variable: Specified variable location and size would overlap other "
                               "variables.");
    EXPECT_EQ(Cell(RowOf("Big"), 2), "Auto");
    EXPECT_TRUE(List.Changed());
}

TEST_F(UserRegisters, ALocationThatIsNoNumberEndsTheActionInTheErrorBox)
{
    TErrorBoxRecorder errors;
    const int count = Table().Count();
    // One step is enough: text that is no number is not offered for correction, as a number out of
    // range is; the action ends after the box.
    Steps = {Fill("Speed", 0, "abc")};
    List.AddBtn()->click();
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(errors.Texts().size(), 1);
    EXPECT_TRUE(errors.Texts()[0].contains("abc"));
    EXPECT_EQ(Table().Count(), count);
    EXPECT_FALSE(List.Changed());
}

TEST_F(UserRegisters, AFailedEditThatIsCancelledLeavesTheVariableLast)
{
    ASSERT_TRUE(Table().AddAt("A", 0, 0, 100).empty());
    ASSERT_TRUE(Table().AddAt("B", 0, 0, 101).empty());
    List.SetTable(&Table());
    Select("A");
    Steps = {[](vx::TPlovWareVar& dialog) {
                 EXPECT_EQ(dialog.NameEdit()->text(), "A");
                 EXPECT_TRUE(dialog.LocationCheckBox()->isChecked());
                 EXPECT_EQ(dialog.LocationEdit()->text(), "100");
                 dialog.NameEdit()->setText("B");
                 return int(QDialog::Accepted);
             },
             Cancel()};
    List.EditBtn()->click();
    EXPECT_TRUE(Steps.empty());
    ASSERT_EQ(Prompt.Texts.size(), 1u);
    EXPECT_EQ(Prompt.Texts[0], "Unable to edit variable: Variable name (B) already used.");
    // A was added before B and is now behind it: after the refused edit and the cancel it stands
    // at the end of the table, with its old name, address and fixed placement. The changed flag
    // does not count this move.
    const vx::SVarElem* last = Table().GetVariable(Table().Count() - 1);
    EXPECT_EQ(last->Name, "A");
    EXPECT_EQ(last->Address, 100);
    EXPECT_FALSE(last->AutoPlaced);
    EXPECT_FALSE(List.Changed());
}

TEST_F(UserRegisters, EditByDoubleClickAndRemoveChangeTheTable)
{
    ASSERT_TRUE(Table().AddAt("A", 0, 0, 100).empty());
    ASSERT_TRUE(Table().AddAuto("B", 1, 0).empty());
    List.SetTable(&Table());
    Select("A");
    // The null location also moves the variable from its fixed address 100 to an automatic one;
    // type 2 is the 16 bit signed entry.
    Steps = {Fill("Alpha", 2, nullptr)};
    emit List.VarList()->cellDoubleClicked(RowOf("A"), 1);
    EXPECT_TRUE(Steps.empty());
    EXPECT_TRUE(List.Changed());
    EXPECT_EQ(RowOf("A"), -1);
    EXPECT_EQ(Cell(RowOf("Alpha"), 1), "16 bit signed");
    EXPECT_EQ(Cell(RowOf("Alpha"), 2), "Auto");

    List.SetChanged(false);
    Select("B");
    List.RemoveBtn()->click();
    EXPECT_EQ(Table().FindVariable("B"), nullptr);
    EXPECT_EQ(RowOf("B"), -1);
    EXPECT_TRUE(List.Changed());
}

TEST_F(UserRegisters, ShowingClearsTheChangedFlag)
{
    // Set first, so that show has something to clear. The flag thus speaks for the current
    // showing: read it after closing and before showing again.
    List.SetChanged(true);
    List.show();
    EXPECT_FALSE(List.Changed());
    List.CloseBtn()->click();
    EXPECT_FALSE(List.isVisible());
    EXPECT_EQ(List.result(), QDialog::Accepted);
}

TEST_F(UserRegisters, LanguageTextsReplaceTheButtonsAndColumns)
{
    vx::TLanguageTargets targets;
    Dialogs.RegisterTexts(targets);
    TTempDir folder;
    std::string error;
    // Two ids out of eight: 3737 is the Add button and 3742 the first column. Controls whose id
    // the library lacks keep their text.
    ASSERT_TRUE(BuildStringLibrary(folder / "QZ_T.dll", {{3737, "Neu"}, {3742, "Bezeichnung"}}, error)) << error;
    vx::TLanguageLibrary library;
    ASSERT_TRUE(library.Open((folder / "QZ_T.dll").string()));
    targets.Apply(library);
    EXPECT_EQ(List.AddBtn()->text(), "Neu");
    EXPECT_EQ(List.VarList()->horizontalHeaderItem(0)->text(), "Bezeichnung");
    EXPECT_EQ(List.EditBtn()->text(), "Edit");
    EXPECT_EQ(List.VarList()->horizontalHeaderItem(1)->text(), "Type");

    // The default library holds the English texts of all eight.
    vx::TLanguageLibrary defaults;
    ASSERT_TRUE(defaults.Open(VX_DEFAULT_LANGUAGE_DLL)) << defaults.Error();
    targets.Apply(defaults);
    EXPECT_EQ(List.AddBtn()->text(), "Add");
    EXPECT_EQ(List.RemoveBtn()->text(), "Remove");
    EXPECT_EQ(List.CloseBtn()->text(), "Close");
    EXPECT_EQ(List.VarList()->horizontalHeaderItem(0)->text(), "Name");
    EXPECT_EQ(List.VarList()->horizontalHeaderItem(3)->text(), "System");
    // The range has nine ids; 3741 belongs to no control, which leaves the eight registered ones
    // with one target apiece.
    for (int id = 3737; id <= 3745; ++id)
        EXPECT_EQ(targets.TargetsOf(id).size(), id == 3741 ? 0u : 1u) << id;
}

} // namespace
} // namespace vxtest
