/*
 * Checks what the editor paints: the jump lines with their arrows, the debug pointer and the
 * command pictures. The jump tests fill a program, lay the editor out for five rows, scroll where
 * needed and then sample single pixels of the line image. Their coordinates rest on rows 28 pixels
 * high and on lanes 8 pixels apart, counted from the right edge of a 100-pixel area. The picture
 * tests decode the same resource a second time and count the pixels in which the shown image
 * differs.
 */
#include "CellWriter.h"
#include "EditorFixture.h"

#include "pictures/PngLoadResource.h"
#include "pictures/qt/BitmapImage.h"
#include "plov/gui/PlovWareLineArea.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>

namespace vxtest {
namespace {

class JumpLines : public EditorTest {
protected:
    // The mask drops the alpha byte, so that colours from the image, the palette and the lane
    // table compare by red, green and blue alone.
    QRgb Pixel(int x, int y) const { return Editor->LineImage().pixel(x, y) & 0xFFFFFF; }
    QRgb Face() const { return Editor->palette().color(QPalette::Button).rgb() & 0xFFFFFF; }
    QRgb Lane(int lane) const { return vx::JumpLaneColour(lane).rgb() & 0xFFFFFF; }
    // Lane 1 of a 100-pixel area.
    static constexpr int LaneX = 92;
};

TEST_F(JumpLines, VisibleJumpRunsFromTheSourceToAnArrowAtTheTarget)
{
    Program().SetRemark(0, "start");
    AddJump(1, 3);
    FillRemarks(4);
    Layout(600, HeightForRows(5));
    // The sampled columns hold only for this width, where lane 1 stands at 100 - 8 = 92.
    ASSERT_EQ(Editor->LineWidth(), 100);
    // A line leaves its source row 9 pixels below the row's top and enters the target row 18
    // below. For rows 1 and 3 that gives 37 and 102, with the middle sample at 69.
    const int sourceY = 28 + 9;
    const int targetY = 3 * 28 + 18;
    EXPECT_EQ(Pixel(98, sourceY), Lane(1));
    EXPECT_EQ(Pixel(LaneX + 3, sourceY), Lane(1));
    EXPECT_EQ(Pixel(LaneX, (sourceY + targetY) / 2), Lane(1));
    EXPECT_EQ(Pixel(99, targetY), Lane(1));
    // The arrowhead is filled: its inner corners, off the line itself.
    EXPECT_EQ(Pixel(97, targetY - 2), Lane(1));
    EXPECT_EQ(Pixel(97, targetY + 2), Lane(1));
    // Nothing above the source row or below the target row, and nothing left of the lane.
    EXPECT_EQ(Pixel(LaneX, sourceY - 6), Face());
    EXPECT_EQ(Pixel(LaneX, targetY + 6), Face());
    EXPECT_EQ(Pixel(LaneX - 6, (sourceY + targetY) / 2), Face());
    // If the lane had the colour of the face, the checks for painted and for empty pixels could
    // not be told apart.
    EXPECT_NE(Face(), Lane(1));
}

TEST_F(JumpLines, JumpWhollyAboveTheViewDrawsNothing)
{
    AddJump(0, 1);
    FillRemarks(30);
    Layout(600, HeightForRows(5));
    // With row 5 at the top, both the source 0 and the target 1 lie above the view.
    Editor->ScrollBarScroll(5);
    ASSERT_EQ(Editor->TopIndex(), 5);
    // The whole area is scanned, and the assertion stops at the first wrong pixel instead of
    // reporting thousands of them.
    for (int y = 0; y < Editor->LineImage().height(); ++y) {
        for (int x = 0; x < Editor->LineWidth(); ++x)
            ASSERT_EQ(Pixel(x, y), Face()) << x << "," << y;
    }
}

TEST_F(JumpLines, JumpFromAboveToBelowCrossesTheWholeAreaWithADownArrow)
{
    AddJump(0, 25);
    FillRemarks(30);
    Layout(600, HeightForRows(5));
    Editor->ScrollBarScroll(5);
    const int bottom = Editor->LineImage().height() - 1;
    // The loop stops above the arrowhead, which is sampled on its own: the tip on the bottom row
    // and the two corners three pixels higher.
    for (int y = 0; y < bottom - 3; ++y)
        ASSERT_EQ(Pixel(LaneX, y), Lane(1)) << y;
    EXPECT_EQ(Pixel(LaneX, bottom), Lane(1));
    EXPECT_EQ(Pixel(LaneX + 2, bottom - 3), Lane(1));
    EXPECT_EQ(Pixel(LaneX - 2, bottom - 3), Lane(1));
    // No row of the view is the source or the target: no horizontal segment.
    EXPECT_EQ(Pixel(98, 9), Face());
}

TEST_F(JumpLines, JumpsFromBelowTheViewComeUpFromTheBottomEdge)
{
    AddJump(20, 2);
    AddJump(21, 0);
    FillRemarks(30);
    Layout(600, HeightForRows(5));
    Editor->ScrollBarScroll(1);
    const int bottom = Editor->LineImage().height() - 1;
    std::uint16_t target = 0;
    std::uint16_t toVisible = 0;
    std::uint16_t toAbove = 0;
    // The two jumps overlap between rows 2 and 20, so the program is asked which lane each one
    // got. Lane 2, for example, would stand at 100 - 16 = 84.
    Program().GetJumpInfo(20, target, toVisible);
    Program().GetJumpInfo(21, target, toAbove);
    const int visibleX = 100 - 8 * toVisible;
    const int aboveX = 100 - 8 * toAbove;
    // Element 2 is the view's second row.
    const int targetY = 28 + 18;
    EXPECT_EQ(Pixel(visibleX, bottom - 1), Lane(toVisible));
    EXPECT_EQ(Pixel(visibleX, targetY + 10), Lane(toVisible));
    EXPECT_EQ(Pixel(99, targetY), Lane(toVisible));
    // The line to the visible target ends at its row, while the jump to row 0 runs on to the top
    // edge and has its arrowhead there.
    EXPECT_EQ(Pixel(visibleX, targetY - 10), Face());
    EXPECT_EQ(Pixel(aboveX, 1), Lane(toAbove));
    EXPECT_EQ(Pixel(aboveX + 2, 3), Lane(toAbove));
}

TEST_F(JumpLines, UpwardJumpInsideTheViewEndsAtItsTargetRow)
{
    AddJump(3, 0);
    FillRemarks(4);
    Layout(600, HeightForRows(5));
    // The source lies below the target here: 3 * 28 + 9 = 93 against 18. The line has to fill the
    // space between them, with the middle sample at 55, and show nothing beyond either end.
    const int sourceY = 3 * 28 + 9;
    const int targetY = 18;
    EXPECT_EQ(Pixel(LaneX, (sourceY + targetY) / 2), Lane(1));
    EXPECT_EQ(Pixel(99, targetY), Lane(1));
    EXPECT_EQ(Pixel(LaneX, targetY - 8), Face());
    EXPECT_EQ(Pixel(LaneX, sourceY + 8), Face());
}

TEST(JumpLaneColours, NineColoursRepeatFromLaneTen)
{
    struct Case {
        int Lane;
        QColor Colour;
    };
    // Lanes count from 1 and the colours repeat after nine, so lane 10 is black like lane 1 and
    // lane 18 is red like lane 9.
    for (const Case c : {Case{1, QColor(0, 0, 0)}, Case{2, QColor(0, 127, 127)}, Case{3, QColor(255, 255, 0)},
                         Case{5, QColor(0, 0, 255)}, Case{8, QColor(127, 0, 127)}, Case{9, QColor(255, 0, 0)},
                         Case{10, QColor(0, 0, 0)}, Case{18, QColor(255, 0, 0)}})
        EXPECT_EQ(vx::JumpLaneColour(c.Lane), c.Colour) << c.Lane;
}

TEST_F(EditorTest, DebugPointerMarksTheElementTheModuleExecutes)
{
    for (std::uint16_t index = 0; index < 10; ++index)
        Program().SetElement(index, 8, SCellWriter().Value(100).Cells);
    Editor->SetMotorType(0);
    // The code has to exist before an address can be looked up in it.
    Editor->State().GenerateCode();
    const vx::TPlovCode* code = Editor->State().Code();
    ASSERT_NE(code, nullptr);
    // The code element after the prologue is program element 0.
    auto addressOf = [code](int element) {
        // Searches all 65536 addresses for the first one that belongs to the element. The counter
        // is an int because a 16-bit one would wrap to 0 and never reach the limit. Program
        // element 2 is looked up as code element 3.
        for (int address = 0; address < 0x10000; ++address) {
            if (code->ElementOfAddress(static_cast<std::uint16_t>(address)) == element + 1)
                return address;
        }
        // The fatal assertions return without a value, which a lambda returning an int does not
        // allow, so the failure is recorded and 0 returned.
        ADD_FAILURE() << "no address for element " << element;
        return 0;
    };
    Layout(600, HeightForRows(5));
    Editor->SetProgramAddress(static_cast<std::uint16_t>(addressOf(2)));
    Editor->Redraw();
    // Row 2 starts at 56 and the pointer sits 6 pixels lower, at 62.
    EXPECT_EQ(Editor->DebugPointer()->pos(), QPoint(40, 2 * 28 + 6));
    Editor->SetProgramAddress(static_cast<std::uint16_t>(addressOf(7)));
    Editor->Redraw();
    // Element 7 is below the five visible rows, so the pointer is parked above the area, out of
    // sight.
    EXPECT_EQ(Editor->DebugPointer()->y(), -16);
    Editor->SetProgramAddress(static_cast<std::uint16_t>(addressOf(8)));
    // With row 6 at the top, element 8 is visible row 2 again, hence the same position as before.
    // There is no redraw call here because scrolling has to move the pointer by itself.
    Editor->ScrollBarScroll(6);
    EXPECT_EQ(Editor->DebugPointer()->pos(), QPoint(40, 2 * 28 + 6));
}

// The picture decoded straight from the resources over the button face stands in the image:
// transparent where the decode is exactly the button face. Returns the pixels that differ.
int CommandPictureMismatches(const QImage& shownImage, std::int32_t id, bool gray)
{
    vx::TBitmap bitmap;
    vx::PNGLoadResource(bitmap, id, vx::clBtnFace, {0, 0}, gray, 0, 0);
    const QImage expected = vx::BitmapToImage(bitmap).convertToFormat(QImage::Format_ARGB32);
    const QImage shown = shownImage.convertToFormat(QImage::Format_ARGB32);
    const vx::TColor face = vx::ColorToRGB(vx::clBtnFace);
    // The colour value keeps red in its lowest byte and blue in its third, so the channels are
    // taken out one by one.
    const QRgb faceRgb = qRgb(face & 0xFF, (face >> 8) & 0xFF, (face >> 16) & 0xFF);
    // An image that is too small counts as wrong in every pixel, which also keeps the loop below
    // from reading outside it. A larger one is accepted and compared only over the expected area.
    if (shown.width() < expected.width() || shown.height() < expected.height())
        return expected.width() * expected.height();
    int mismatches = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const QRgb got = shown.pixel(x, y);
            // Where the decoded picture has the face colour, the shown pixel must be fully
            // transparent, whatever its colour. Elsewhere all four channels must agree, alpha
            // included.
            mismatches += (want == faceRgb ? qAlpha(got) == 0 : got == want) ? 0 : 1;
        }
    return mismatches;
}

TEST_F(EditorTest, PaletteButtonsAndRowGlyphsShowTheCommandPictures)
{
    int buttons = 0;
    for (int command = 1; command < vx::CommandCount; ++command) {
        SCOPED_TRACE(command);
        QPushButton* button = Palette->CommandButton(command);
        // Some command numbers have no button. The count after the loop makes sure that this skip
        // does not hide a missing one.
        if (!button)
            continue;
        ++buttons;
        const QIcon icon = button->icon();
        // Picture numbers follow the command: command 1 has its large picture at 20000 and its
        // small one at 20100.
        EXPECT_EQ(CommandPictureMismatches(icon.pixmap(QSize(32, 32), QIcon::Normal).toImage(), 19999 + command, false), 0);
        EXPECT_EQ(CommandPictureMismatches(icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), 19999 + command, true), 0);
        EXPECT_EQ(CommandPictureMismatches(Palette->GetGrayGlyph(command), 19999 + command, true), 0);
        EXPECT_EQ(Palette->GetSmallGlyph(command).size(), QSize(32, 20));
        EXPECT_EQ(CommandPictureMismatches(Palette->GetSmallGlyph(command), 20099 + command, false), 0);
    }
    EXPECT_EQ(buttons, 18);
    EXPECT_TRUE(Palette->GetSmallGlyph(0).isNull());
}

TEST_F(EditorTest, TheEditorKeepsItsFourCornerPictures)
{
    // The order is part of the check, as entry i is compared with kept picture i: both pictures in
    // colour first, then the same two in gray.
    const std::pair<std::int32_t, bool> pictures[] = {{20200, false}, {20201, false}, {20200, true}, {20201, true}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage& kept = Editor->EditorPictures()[i];
        EXPECT_EQ(kept.size(), QSize(10, 10));
        EXPECT_EQ(CommandPictureMismatches(kept, pictures[i].first, pictures[i].second), 0);
    }
}

} // namespace
} // namespace vxtest
