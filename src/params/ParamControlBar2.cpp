/*
 * Builds and places a heading or a column break, by the style in cell 4 of the row, using the
 * parts and heading code of the base class. Any other style makes no widgets, and Layout then
 * returns the position unchanged.
 */
#include "params/ParamControlBar2.h"

#include <QFrame>

namespace vx {

void CParamControlBar2::Create(const InitParamRow& row)
{
    FBarStyle = row[4].Int;
    FGroup = row[5].Int;
    QWidget* parent = FParent;
    if (FBarStyle == bsHeading) {
        CreateCollapsibleHeading(236);
    } else if (FBarStyle == bsColumnBreak) {
        // With no parent the height would be -30, so it is clamped to 0.
        FParts.LeftLine = MakeBevel(parent, 2, std::max(0, (parent ? parent->height() : 0) - 30));
    }
    AttachParts();
}

QPoint CParamControlBar2::Layout(bool visible, int x, int y)
{
    if (FBarStyle == bsHeading) {
        LayoutHeading(visible, x, y);
        return QPoint(x, y + 12);
    }
    if (FBarStyle == bsColumnBreak) {
        if (FParts.LeftLine) {
            const int parentHeight = FParent ? FParent->height() : 0;
            FParts.LeftLine->setGeometry(x + 410, 5, FParts.LeftLine->width(), std::max(0, parentHeight - 5));
            FParts.LeftLine->setVisible(visible);
        }
        return QPoint(x + 275, -1);
    }
    return QPoint(x, y);
}

} // namespace vx
