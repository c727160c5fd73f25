// The remark, binary command and FastVOX dialogs, driven through their controls.
#include "CalculatorDialogsFixture.h"
#include "CellWriter.h"
#include "ErrorBoxRecorder.h"
#include "WaitUntil.h"

#include "plov/gui/PlovRadioGroup.h"
#include "plov/gui/PlovWareBinaryCommand.h"
#include "plov/gui/PlovWareComment.h"
#include "plov/gui/PlovWareFastVOX.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QRadioButton>
#include <QTimer>

#include <string>
#include <vector>

namespace {

using vxtest::RunDialog;

// Fixture for the three row dialogs. They are reached through a pointer-like Dialogs, and each
// accessor returns a reference to the dialog that the test then fills, confirms and reads.
class PlovWareRowDialogs : public vxtest::CalculatorDialogsTest {
protected:
    vx::TPlovWareComment& Comment() { return Dialogs->Comment(); }
    vx::TPlovWareBinaryCommand& Binary() { return Dialogs->BinaryCommand(); }
    vx::TPlovWareFastVOX& FastVOX() { return Dialogs->FastVOX(); }

    // The dialog shown with the text typed over its edit, then OK.
    int ConfirmBinary(const QString& text)
    {
        return RunDialog(Binary(), [&] { Binary().Code()->setText(text); }, Binary().OKButton());
    }
    // Shows the first count cells as hex text. The span does not check its length, so count must
    // not exceed the size of the cell array.
    static std::string Bytes(const vx::TElementCells& cells, std::size_t count)
    {
        return vxtest::HexText(std::span(cells).first(count));
    }
};

TEST_F(PlovWareRowDialogs, TheRemarkAndBinaryDialogsOpenCentredOnTheMainWindow)
{
    // Away from the screen's middle, so that centring on the screen shows.
    QMainWindow main;
    main.setGeometry(20, 20, 400, 300);
    main.show();
    for (QDialog* dialog : std::initializer_list<QDialog*>{&Comment(), &Binary()}) {
        // Filled inside the callback, because the frame has its final place only while the dialog
        // is shown.
        QPoint centre;
        RunDialog(
            *dialog, [&] { centre = dialog->frameGeometry().center(); }, dialog == &Comment() ? Comment().CancelButton() : Binary().CancelButton());
        // Within the frame's margins and the rounding of odd sizes.
        EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 8) << dialog->windowTitle().toStdString();
    }
}

TEST_F(PlovWareRowDialogs, TheRemarkTakesAnyWindows1252Text)
{
    bool focused = false;
    // 300 characters are more than a single length byte could count, so a limit of that kind would
    // show in the size below.
    const QString long300(300, 'r');
    int result = RunDialog(
        Comment(),
        [&] {
            focused = Comment().Comment()->hasFocus();
            Comment().Comment()->setText(long300);
        },
        Comment().OKButton());
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Comment().Remark().size(), 300u);

    result = RunDialog(Comment(), [&] { Comment().Comment()->setText("Cost 5 €"); }, Comment().OKButton());
    EXPECT_EQ(result, QDialog::Accepted);
    // The euro sign is the single byte 0x80 in Windows-1252, so the stored text is not UTF-8.
    EXPECT_EQ(Comment().Remark(), "Cost 5 \x80");
    EXPECT_TRUE(Prompt.Texts.empty());

    // The arrow has no place in that code page. It occurs twice but is named once in the message.
    result = RunDialog(Comment(), [&] { Comment().Comment()->setText("A → B → C"); }, Comment().OKButton());
    EXPECT_EQ(result, vxtest::StayedOpen);
    EXPECT_EQ(Prompt.Texts, std::vector<std::string>{"The remark contains characters that cannot be stored: →"});
}

TEST_F(PlovWareRowDialogs, BinaryCodeIsStoredByteByByte)
{
    struct SCase {
        const char* Text;
        std::string Cells;
    };
    // The first cell counts the bytes that follow. Both 0x and $ mark hex, in either case of the
    // x; a leading zero does not mean octal, so 010 is ten. Values keep their low eight bits: -1
    // becomes FF and 300 = 0x12C becomes 2C.
    const SCase cases[] = {
        {"0x1, 2, $FF", "03 01 02 FF"},
        {"010", "01 0A"},
        {"-1", "01 FF"},
        {"  0Xab,300", "02 AB 2C"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Text);
        ASSERT_EQ(ConfirmBinary(c.Text), QDialog::Accepted);
        vx::TElementCells cells{};
        Binary().GetCells(cells);
        EXPECT_EQ(Bytes(cells, 1 + cells[0]), c.Cells);
    }
    EXPECT_TRUE(Prompt.Texts.empty());
}

TEST_F(PlovWareRowDialogs, BinaryCodeThatDoesNotConvertKeepsTheDialogOpen)
{
    // Builds "1, 2, ..., 50", one value more than a command holds.
    QString fifty = "1";
    for (int i = 2; i <= 50; ++i)
        fifty += ", " + QString::number(i);
    struct SCase {
        QString Text;
        int Caret;
        std::string Message;
    };
    // The caret goes right behind the comma before the failing part. In "0x1,,2" the empty part
    // starts at 4; in "1, 2, €3" it is 5, in front of the blank. With fifty values it stands
    // before the last.
    const std::vector<SCase> cases = {
        {"0x1,,2", 4, "Invalid value"},
        {"", 0, "Invalid value"},
        {"1, 2, €3", 5, "Invalid value"},
        {fifty, static_cast<int>(fifty.lastIndexOf(',')) + 1, "A binary command holds at most 49 bytes."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        Prompt.Texts.clear();
        int caret = -1;
        bool focused = false;
        const int result = RunDialog(
            Binary(),
            [&] {
                Binary().Code()->setText(c.Text);
                // Puts the caret at the end first, so that a non-empty text shows whether the
                // refusal moved it.
                Binary().Code()->setCursorPosition(static_cast<int>(c.Text.size()));
                // OK is clicked within the callback so that caret and focus can be read while the
                // dialog is still open. Cancel then ends the run, hence Rejected.
                Binary().OKButton()->click();
                caret = Binary().Code()->cursorPosition();
                focused = QApplication::focusWidget() == Binary().Code();
            },
            Binary().CancelButton());
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(Prompt.Texts, std::vector<std::string>{c.Message});
        EXPECT_EQ(caret, c.Caret);
        EXPECT_TRUE(focused);
    }
}

TEST_F(PlovWareRowDialogs, BinaryCellsShowAsHexBytes)
{
    // Cell 0 is the count and does not appear in the text; the bytes get two hex digits each.
    vx::TElementCells cells{};
    cells[0] = 2;
    cells[1] = 0x0A;
    cells[2] = 0xFF;
    Binary().SetCells(cells);
    EXPECT_EQ(Binary().Code()->text(), "0x0A, 0xFF");
    // Cancel with a bad text closes without a word.
    EXPECT_EQ(RunDialog(Binary(), [&] { Binary().Code()->setText("zz"); }, Binary().CancelButton()), QDialog::Rejected);
    EXPECT_TRUE(Prompt.Texts.empty());
}

TEST_F(PlovWareRowDialogs, FastVoxModesAndRegistersMakeTheCommandByte)
{
    struct SCase {
        const char* Name;
        int Mode;
        int Kind;    // RegisterType item, or the Command item in mode 3
        int Number;  // the Number item
        std::string Cells;
    };
    // The mode sits from bit 5 up, and below it each register kind has its own range. Torque
    // starts at 20: 0x20 + 20 + 2 = 0x36. Velocity starts at 8: 0x40 + 8 + 7 = 0x4F. The window
    // starts at 28: 0x1C. In command mode the low part is the hex code in the item's name: 0x60 +
    // 0x10 = 0x70.
    const SCase cases[] = {
        {"Velocity, Torque, 3", 1, 3, 2, "00 36"},
        {"Position, Velocity, 8", 2, 1, 7, "00 4F"},
        {"Passive, In position window, 1", 0, 5, 0, "00 1C"},
        {"10 - Home search", 3, 14, -1, "00 70"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int result = RunDialog(
            FastVOX(),
            [&] {
                // The mode comes first because it decides whether the command list or the register
                // controls apply.
                FastVOX().Mode()->Button(c.Mode)->click();
                if (c.Mode == vx::TPlovWareFastVOX::ModeCommand) {
                    FastVOX().Command()->setCurrentIndex(c.Kind);
                } else {
                    FastVOX().RegisterType()->Button(c.Kind)->click();
                    FastVOX().Number()->setCurrentIndex(c.Number);
                }
            },
            FastVOX().OKButton());
        ASSERT_EQ(result, QDialog::Accepted);
        vx::TElementCells cells{};
        // The filler shows how far the save writes: cells 0 and 1 change, and the third still
        // reads EE.
        cells.fill(0xEE);
        FastVOX().SaveCells(cells);
        EXPECT_EQ(Bytes(cells, 3), c.Cells + " EE");
    }
    EXPECT_EQ(FastVOX().Command()->currentText(), "10 - Home search");
}

TEST_F(PlovWareRowDialogs, FastVoxLoadsTheCommandByte)
{
    vx::TElementCells cells{};
    // 0x36 splits into mode 1 and 0x16 = 22, which is torque (20) plus item 2, shown as "3"
    // because the numbers count from one.
    cells[1] = 0x36;
    FastVOX().LoadCells(cells);
    EXPECT_EQ(FastVOX().Mode()->ItemIndex(), 1);
    EXPECT_EQ(FastVOX().RegisterType()->ItemIndex(), 3);
    EXPECT_EQ(FastVOX().Number()->currentText(), "3");
    EXPECT_EQ(FastVOX().Number()->count(), 4);

    cells[1] = 0x70;
    FastVOX().LoadCells(cells);
    EXPECT_EQ(FastVOX().Mode()->ItemIndex(), 3);
    EXPECT_EQ(FastVOX().Command()->currentText(), "10 - Home search");
    EXPECT_FALSE(FastVOX().RegisterType()->isVisibleTo(&FastVOX()));
    EXPECT_TRUE(FastVOX().CommandGroupBox()->isVisibleTo(&FastVOX()));
    // The register group is hidden in command mode, so the dialog ends below the mode group; the
    // last check of this test sees it grow back.
    EXPECT_EQ(FastVOX().height(), FastVOX().Mode()->geometry().bottom() + 1 + 8);

    // Code 0A is not offered: the choice stays.
    cells[1] = 0x6A;
    FastVOX().LoadCells(cells);
    EXPECT_EQ(FastVOX().Command()->currentText(), "10 - Home search");

    // Mode 2 with 15 left over, which is velocity (8) plus item 7. Leaving command mode must bring
    // the register group back.
    cells[1] = 0x4F;
    FastVOX().LoadCells(cells);
    EXPECT_EQ(FastVOX().Mode()->ItemIndex(), 2);
    EXPECT_EQ(FastVOX().RegisterType()->ItemIndex(), 1);
    EXPECT_EQ(FastVOX().Number()->currentText(), "8");
    EXPECT_TRUE(FastVOX().RegisterType()->isVisibleTo(&FastVOX()));
    EXPECT_EQ(FastVOX().height(), FastVOX().RegisterType()->geometry().bottom() + 1 + 8);
}

TEST_F(PlovWareRowDialogs, TheNumberListFollowsTheRegisterKind)
{
    // Item 7 is number 8, which the four-entry list of "Load" lacks, so the choice falls back to
    // its last entry, 4. Returning to eight entries does not restore the 8.
    FastVOX().Number()->setCurrentIndex(7);
    FastVOX().RegisterType()->Button(4)->click();  // "Load"
    EXPECT_EQ(FastVOX().Number()->count(), 4);
    EXPECT_EQ(FastVOX().Number()->currentText(), "4");
    FastVOX().RegisterType()->Button(0)->click();  // "Position"
    EXPECT_EQ(FastVOX().Number()->count(), 8);
    EXPECT_EQ(FastVOX().Number()->currentText(), "4");
    // Number 2 exists in both lists, so this change of kind must leave it alone.
    FastVOX().Number()->setCurrentIndex(1);
    FastVOX().RegisterType()->Button(2)->click();
    EXPECT_EQ(FastVOX().Number()->currentText(), "2");
}

TEST_F(PlovWareRowDialogs, FastVoxCommandModeWithoutACommandChangesNothing)
{
    vx::TElementCells cells{};
    // Starts from a register command, so no command item is chosen when the test switches to mode
    // 3.
    cells[1] = 0x36;
    FastVOX().LoadCells(cells);
    vx::TElementCells element = cells;
    vxtest::TErrorBoxRecorder errors;
    // As the editor does it: shown from a handler, saved after OK; the error box reports the
    // failure.
    QTimer::singleShot(0, [&] {
        const int result = RunDialog(FastVOX(), [&] { FastVOX().Mode()->Button(3)->click(); }, FastVOX().OKButton());
        if (result == QDialog::Accepted)
            FastVOX().SaveCells(element);
    });
    // Waiting lets the timer fire and the dialog run; it ends as soon as an error text has been
    // recorded.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !errors.Texts().isEmpty(); }, 10000));
    EXPECT_EQ(errors.Texts(), QStringList{"Error in Hex data"});
    // The failed save must leave both the mode bits and the old register command in place.
    EXPECT_EQ(element, cells);
}

} // namespace
