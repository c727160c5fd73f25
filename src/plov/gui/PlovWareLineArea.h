#pragma once
// The editor's jump-line area: each jump a line in its lane from the source row's upper third to
// the target row's lower third, ending in an arrowhead, and the picture that the area shows.
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QWidget>

#include <cstdint>

namespace vx {

class CGraphicProgram;

struct TJumpLineView {
    int TopIndex = 0;   // element index of the first row
    int RowCount = 0;   // rows of the view
    int LineWidth = 100;
    QColor Face;        // the button face colour behind the lines
};

// Lane 1 is the lane nearest the rows; the colours repeat every nine lanes.
QColor JumpLaneColour(int lane);
// Fills the image (the area's size) and draws every jump that crosses the view.
void DrawJumpLineArea(QImage& image, CGraphicProgram& program, const TJumpLineView& view);
// The pointer shown while a jump target is chosen.
QCursor JumpCursor();

class TPlovWareLineArea : public QWidget {
public:
    explicit TPlovWareLineArea(QWidget* parent) : QWidget(parent) {}
    void SetImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FImage;
};

} // namespace vx
