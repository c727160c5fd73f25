/*
 * Draws the jumps of a program as coloured lines beside its rows, and supplies the cursor picture
 * and the widget that displays the finished image. DrawJumpLineArea clears the image, goes through
 * the elements and passes each jump that touches the visible rows to TJumpPainter. The lane number
 * sets both the distance from the right edge and the colour. The drawing goes into a QImage apart
 * from the widget, which keeps a copy from SetImage and only paints that.
 */
#include "plov/gui/PlovWareLineArea.h"

#include "plov/GraphicProgram.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <array>

namespace vx {
namespace {

constexpr int RowHeight = 28;
// A jump leaves its row at a third of the height and enters its target at two thirds, so both fit
// on one row. A jump to itself shows as a small hook from 9 to 18 pixels below the row's top.
constexpr int SourceOffset = RowHeight / 3;
constexpr int TargetOffset = RowHeight * 2 / 3;

constexpr std::array<QRgb, 9> LaneColours = {
    0x000000, 0x007F7F, 0xFFFF00, 0x00FF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0x7F007F, 0xFF0000,
};

// The fill takes the pen's colour, so the pen has to be set to the lane's colour beforehand.
void Arrowhead(QPainter& painter, const std::array<QPoint, 3>& corners)
{
    painter.setBrush(painter.pen().color());
    painter.drawPolygon(corners.data(), 3);
}

void RightArrow(QPainter& painter, int a, int b) { Arrowhead(painter, {QPoint(a, b), {a - 3, b - 3}, {a - 3, b + 3}}); }
void DownArrow(QPainter& painter, int a, int b) { Arrowhead(painter, {QPoint(a, b), {a + 3, b - 3}, {a - 3, b - 3}}); }
void UpArrow(QPainter& painter, int a, int b) { Arrowhead(painter, {QPoint(a, b), {a - 3, b + 3}, {a + 3, b + 3}}); }

// Keeps a reference to the view, which must outlive the painter.
class TJumpPainter {
public:
    TJumpPainter(QImage& image, const TJumpLineView& view)
        : FPainter(&image), FView(view), FBottom(image.height() - 1)
    {
    }

    void Draw(int source, int target, int lane)
    {
        const int x = FView.LineWidth - 8 * lane;
        QPen pen(JumpLaneColour(lane));
        pen.setWidth(2);
        FPainter.setPen(pen);
        const int edge = FView.LineWidth - 1;
        // The vertical line starts at the image's top when the source lies above the view and at
        // its bottom when it lies below. With TopIndex 10 and 5 rows, source 12 starts at 2 * 28 +
        // 9 = 65, and target 20 runs to the bottom edge with a down arrow.
        int from = 0;
        if (source >= End()) {
            from = FBottom;
        } else if (source >= FView.TopIndex) {
            from = RowTop(source) + SourceOffset;
            FPainter.drawLine(edge, from, x, from);
        }
        if (target < FView.TopIndex) {
            FPainter.drawLine(x, from, x, 0);
            UpArrow(FPainter, x, 0);
        } else if (target < End()) {
            const int y = RowTop(target) + TargetOffset;
            FPainter.drawLine(x, from, x, y);
            FPainter.drawLine(x, y, edge, y);
            RightArrow(FPainter, edge, y);
        } else {
            FPainter.drawLine(x, from, x, FBottom);
            DownArrow(FPainter, x, FBottom);
        }
    }

    int End() const { return FView.TopIndex + FView.RowCount; }

private:
    int RowTop(int index) const { return (index - FView.TopIndex) * RowHeight; }

    QPainter FPainter;
    const TJumpLineView& FView;
    int FBottom;
};

} // namespace

// Lanes count from 1 and the colours repeat after nine, so lane 10 is black like lane 1. A lane
// below 1 would index outside the table; DrawJumpLineArea filters those out.
QColor JumpLaneColour(int lane)
{
    return QColor::fromRgb(LaneColours[static_cast<std::size_t>((lane - 1) % 9)]);
}

void DrawJumpLineArea(QImage& image, CGraphicProgram& program, const TJumpLineView& view)
{
    image.fill(view.Face);
    TJumpPainter painter(image, view);
    for (const ProgramElement& element : program.Elements()) {
        std::uint16_t target = 0;
        std::uint16_t lane = 0;
        if (!program.GetJumpInfo(element.Index, target, lane) || lane < 1)
            continue;
        const int source = element.Index;
        const bool above = source < view.TopIndex;
        const bool below = source >= painter.End();
        // A jump that lies wholly above or wholly below the view does not cross it.
        if ((above && target < view.TopIndex) || (below && target >= painter.End()))
            continue;
        painter.Draw(source, target, lane);
    }
}

QCursor JumpCursor()
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(4, 4, 4, 24);
    painter.drawLine(4, 24, 20, 24);
    painter.drawLine(20, 24, 15, 19);
    painter.drawLine(20, 24, 15, 29);
    // Painting must be finished before the pixmap is handed to the cursor. The hot spot at 4, 4 is
    // the start of the drawn line, not its arrowhead.
    painter.end();
    return QCursor(picture, 4, 4);
}

void TPlovWareLineArea::SetImage(const QImage& image)
{
    FImage = image;
    update();
}

void TPlovWareLineArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
}

} // namespace vx
