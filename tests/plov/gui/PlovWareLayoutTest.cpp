/*
 * Lays the editor out at chosen client sizes and checks the rows, the line area, the scrolling and
 * the faces shown for a program, a binary without source and a new program. Most tests prepare the
 * program or motor family first and then call Layout, which creates or frees row widgets and fills
 * them. The expected positions build on a row height of 28 pixels, a panel that starts 33 pixels
 * down, and a line area at least 100 pixels wide unless half the client width is less. The
 * remaining tests cover the jump cursor, the catalogue and the program mode.
 */
#include "EditorFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <vector>

namespace vxtest {
namespace {

TEST_F(EditorTest, RowCountFollowsTheClientHeightUpToOneHundred)
{
    struct Case {
        int Height;
        int Rows;
    };
    // The first row needs 33 pixels above it and 28 of its own, so it appears at 61 and not at 60.
    // A remainder of 27 pixels adds no row.
    for (const Case c : {Case{60, 0}, Case{61, 1}, Case{HeightForRows(7) + 27, 7}, Case{HeightForRows(140), 100}}) {
        Layout(600, c.Height);
        EXPECT_EQ(Editor->RowCount(), c.Rows) << c.Height;
        // The loop runs to MaxRows and not to the row count, so that it also proves the rows
        // beyond are gone from the previous, larger or smaller, layout.
        for (int row = 0; row < vx::MaxRows; ++row) {
            EXPECT_EQ(Editor->RowButton(row) != nullptr, row < c.Rows) << c.Height << " row " << row;
            EXPECT_EQ(Editor->RowDescLabel(row) != nullptr, row < c.Rows) << c.Height << " row " << row;
        }
    }
    // The rows beyond the hundredth are left empty: the last row ends 2800 pixels down.
    QPushButton* last = Editor->RowButton(99);
    EXPECT_EQ(last->geometry(), QRect(0, 99 * 28, 40, 28));
}

TEST_F(EditorTest, ShrinkingFreesTheRowsBeyondAndGrowingCreatesOnlyTheDifference)
{
    Layout(600, HeightForRows(10));
    // The pointers are kept to prove that the first five buttons are the same objects after
    // shrinking and growing.
    std::vector<QPushButton*> kept;
    for (int row = 0; row < 5; ++row)
        kept.push_back(Editor->RowButton(row));
    Layout(600, HeightForRows(5));
    ASSERT_EQ(Editor->RowCount(), 5);
    for (int row = 5; row < 10; ++row)
        EXPECT_EQ(Editor->RowButton(row), nullptr) << row;
    Layout(600, HeightForRows(8));
    ASSERT_EQ(Editor->RowCount(), 8);
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(Editor->RowButton(row), kept[static_cast<std::size_t>(row)]) << row;
    // Counting the panel's children shows that freed buttons have really left it and are not
    // merely hidden.
    EXPECT_EQ(Editor->ClientPanel()->findChildren<QPushButton*>().size(), 8u);
}

TEST_F(EditorTest, RowGeometryLeavesRoomForTheLinesAndTheScrollBar)
{
    Layout(600, HeightForRows(3));
    // The style decides the width of the scroll bar, so the expected values are worked out from
    // it.
    const int scrollBar = Editor->ScrollBar()->width();
    EXPECT_EQ(Editor->RowNumberLabel(2)->geometry(), QRect(50, 56, 30, 28));
    // The description starts at 80 and stops 4 pixels before the panel's right edge, hence the 84
    // taken from the panel's width.
    EXPECT_EQ(Editor->RowDescLabel(2)->geometry(), QRect(80, 56, 600 - 100 - scrollBar - 84, 28));
    EXPECT_EQ(Editor->RowNumberLabel(2)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(Editor->RowNumberLabel(2)->font().pointSize(), 10);
    EXPECT_EQ(Editor->ClientPanel()->geometry(), QRect(100, 33, 600 - scrollBar - 100, 28 * 3));
    EXPECT_EQ(Editor->ScrollBar()->geometry(), QRect(600 - scrollBar, 33, scrollBar, 28 * 3));
    Layout(1000, HeightForRows(3));
    EXPECT_EQ(Editor->UserRegisterButton()->geometry().right(), 1000 - 4 - 1);
}

TEST_F(EditorTest, LineAreaWidthFollowsTheLaneCountWithinHalfTheClientWidth)
{
    struct Case {
        int Lanes;
        int ClientWidth;
        int LineWidth;
    };
    // Twelve lanes still fit into 100 pixels and the thirteenth widens the area to 107. Half the
    // client width is the upper limit: 75 of 150 even without lanes, and 100 of 200 where 13 lanes
    // would want 107.
    for (const Case c : {Case{0, 600, 100}, Case{12, 600, 100}, Case{13, 600, 107}, Case{0, 150, 75}, Case{13, 200, 100}}) {
        // A new editor for each case starts without the jumps of the one before, and its program
        // mode has to be set again.
        Editor = std::make_unique<vx::TPlovWare>(Prompt, *Palette);
        Program().SetProgramMode(vx::pmRelativeAbsolute);
        // Nested jumps: each needs a lane of its own.
        for (int lane = 0; lane < c.Lanes; ++lane)
            AddJump(static_cast<std::uint16_t>(lane), static_cast<std::uint16_t>(2 * c.Lanes - lane));
        Layout(c.ClientWidth, HeightForRows(4));
        ASSERT_EQ(Program().JumpLines().GetLaneCount(), c.Lanes);
        EXPECT_EQ(Editor->LineWidth(), c.LineWidth) << c.Lanes << " lanes, width " << c.ClientWidth;
        EXPECT_EQ(Editor->LineImage().width(), c.LineWidth);
    }
}

TEST_F(EditorTest, WheelScrollsWholeNotchesAndHoldsOffTheStatusDisplay)
{
    // Thirty filled rows behind five visible ones leave room to scroll.
    FillRemarks(30);
    Layout(600, HeightForRows(5));
    EXPECT_FALSE(Editor->MouseScrollTimer()->isActive());
    // A notch is 120 units, so 60 moves nothing but still starts the timer.
    Editor->FormMouseWheel(60);
    EXPECT_EQ(Editor->TopIndex(), 0);
    EXPECT_TRUE(Editor->MouseScrollTimer()->isActive());
    EXPECT_EQ(Editor->MouseScrollTimer()->interval(), 20000);
    // Two notches down give row 2. Had the 60 from before been carried over, only 180 units would
    // remain and the list would stop at row 1.
    Editor->FormMouseWheel(-240);
    EXPECT_EQ(Editor->TopIndex(), 2);
    EXPECT_EQ(Editor->RowNumberLabel(0)->text(), "3:");  // rows count from 1
    // The handler is called directly, which spares the test the 20 seconds of the interval.
    Editor->tmMouseScrollTimer();
    EXPECT_FALSE(Editor->MouseScrollTimer()->isActive());
    Editor->ScrollBarScroll(7);
    EXPECT_EQ(Editor->TopIndex(), 7);
    EXPECT_TRUE(Editor->MouseScrollTimer()->isActive());
}

TEST_F(EditorTest, EmptyRowShowsOnlyItsNumberAndLongTextsEndInAnEllipsis)
{
    // 300 characters are far wider than the label, which forces the text to be cut; the tooltip
    // must still hold all of them.
    const std::string remark(300, 'x');
    Program().SetRemark(0, remark);
    Layout(600, HeightForRows(3));
    EXPECT_TRUE(Editor->RowButton(1)->icon().isNull());
    EXPECT_EQ(Editor->RowNumberLabel(1)->text(), "2:");
    EXPECT_TRUE(Editor->RowDescLabel(1)->text().trimmed().isEmpty());

    EXPECT_FALSE(Editor->RowButton(0)->icon().isNull());
    QLabel* description = Editor->RowDescLabel(0);
    EXPECT_TRUE(description->text().endsWith(QChar(0x2026))) << description->text().toStdString();
    EXPECT_LE(description->fontMetrics().horizontalAdvance(description->text()), description->contentsRect().width());
    EXPECT_TRUE(description->toolTip().contains(QString::fromStdString(remark)));
    EXPECT_EQ(Editor->RowNumberLabel(0)->toolTip(), description->toolTip());
    EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 200);
}

TEST_F(EditorTest, RemarkBytesReachTheLabelsAsTheirCharacters)
{
    // DF is the sharp s in Latin-1. The literal is split because the "e" is a hexadecimal digit
    // and would otherwise be read as part of the escape.
    Program().SetRemark(0, "Stra\xDF" "e");
    Layout(600, HeightForRows(1));
    EXPECT_TRUE(Editor->RowDescLabel(0)->text().contains(QString::fromUtf8("Stra\u00DFe")))
        << Editor->RowDescLabel(0)->text().toStdString();
}

TEST_F(EditorTest, RowOfButtonFindsOnlyRowButtons)
{
    Layout(600, HeightForRows(4));
    EXPECT_EQ(Editor->RowOfButton(Editor->RowButton(3)), 3);
    // A label in the same row is no row button, so it gives -1 just as null does.
    EXPECT_EQ(Editor->RowOfButton(Editor->RowDescLabel(3)), -1);
    EXPECT_EQ(Editor->RowOfButton(nullptr), -1);
}

TEST_F(EditorTest, JumpCursorReachesEveryRowButtonAndEndsWithTheChoice)
{
    Layout(600, HeightForRows(3));
    Editor->SetJumpCursor(true);
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(Editor->RowButton(row)->cursor().shape(), Qt::ArrowCursor) << row;
    // Ending the choice must clear the flag and also restore the cursor of each button, since the
    // cursor was set on the buttons themselves.
    Editor->EndJumpTargetChoice();
    EXPECT_FALSE(Editor->JumpCursorOn());
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(Editor->RowButton(row)->cursor().shape(), Qt::ArrowCursor) << row;
}

TEST_F(EditorTest, BinaryOnlyFaceGivesTheSizeAndDisablesTransfer)
{
    const std::vector<std::uint8_t> binary(300, 0x20);
    // The length passed here is the number that the message must show.
    Program().SetBinaryProgram(binary.data(), 300, 0);
    Layout(600, HeightForRows(3));
    EXPECT_EQ(Editor->BinInfoLabel()->text(),
              "Source for the program is not available. The binary program is 300 Bytes");
    EXPECT_FALSE(Editor->BinInfoLabel()->isHidden());
    EXPECT_FALSE(Editor->TopPanel()->isHidden());
    EXPECT_TRUE(Editor->ClientPanel()->isHidden());
    EXPECT_FALSE(Editor->TransferButton()->isEnabled());
    EXPECT_FALSE(Editor->SingleStepButton()->isEnabled());
    EXPECT_FALSE(Editor->UserRegisterButton()->isEnabled());
}

TEST_F(EditorTest, NewProgramFaceOffersEndlessRelativeOnlyToServoFamilies)
{
    // With no mode set, the editor shows the panel for a new program in place of the rows.
    Program().SetProgramMode(vx::pmNone);
    struct Case {
        int Family;
        bool Endless;
    };
    for (const Case c : {Case{1, false}, Case{17, false}, Case{0, true}, Case{14, true}}) {
        Editor->SetMotorType(c.Family);
        // The layout is repeated after each change of family, because the boxes are sized by the
        // explanation that is visible.
        Layout(600, 400);
        // isHidden reports whether the widget itself was hidden, so it does not need the window on
        // screen.
        EXPECT_FALSE(Editor->NewProgramPanel()->isHidden());
        EXPECT_TRUE(Editor->TopPanel()->isHidden());
        EXPECT_EQ(!Editor->EndlessRelativeBtn()->isHidden(), c.Endless) << c.Family;
        EXPECT_FALSE(Editor->RelAbsBtn()->isHidden());
        // The type box ends 7 pixels below the explanation in use, the program box 7 below it.
        const QLabel* explanation = c.Endless ? Editor->EndlessRelLabel() : Editor->RelAbsLabel();
        const QGroupBox* type = Editor->ProgramTypeGroupBox();
        EXPECT_EQ(type->height(), explanation->geometry().bottom() + 1 + 7) << c.Family;
        EXPECT_EQ(Editor->ProgramGroupBox()->y(), type->geometry().bottom() + 1 + 7) << c.Family;
    }
}

TEST_F(EditorTest, SetMotorTypeSwitchesTheProgramCatalogue)
{
    Editor->SetMotorType(17);
    EXPECT_EQ(Editor->MotorFamily(), 17);
    // ParmList must point at the program's own catalogue, so that the change of family reaches
    // both.
    ASSERT_EQ(Editor->ParmList(), &Program().Catalogue());
    std::uint8_t selected = 0;
    EXPECT_EQ(Program().Catalogue().GetUnitList(5, selected), (vx::TStringList{"RPM"}));
}

TEST_F(EditorTest, IsRelAbsProgramFollowsTheMode)
{
    EXPECT_TRUE(Editor->IsRelAbsProgram());
    Program().SetProgramMode(vx::pmEndlessRelative);
    EXPECT_FALSE(Editor->IsRelAbsProgram());
}

} // namespace
} // namespace vxtest
