/*
 * Builds and places a group separator whose style comes from cell 4 of the row: a collapsible
 * heading, a column break or a row break. Create makes the parts and hands them to the control;
 * Layout moves them and returns where the next control starts. An unknown style makes nothing and
 * leaves the position unchanged.
 */
#include "params/ParamControlBar.h"

#include "params/LabelFit.h"

#include <QFrame>

namespace vx {

void CParamControlBar::Create(const InitParamRow& row)
{
    FBarStyle = row[4].Int;
    FGroup = row[5].Int;
    QWidget* parent = FParent;
    switch (FBarStyle) {
    case bsHeading:
        CreateCollapsibleHeading(row[6].Int == 1 ? 214 : 251);
        break;
    case bsColumnBreak:
        // This height is provisional: Layout sets it to the parent's height less 5. The clamp
        // keeps it at 0 when there is no parent.
        FParts.LeftLine = MakeBevel(parent, 2, std::max(0, (parent ? parent->height() : 0) - 30));
        break;
    case bsRowBreak:
        // Without this line, for any group but 0, the row break shows nothing, yet Layout still
        // moves the position on.
        if (FGroup == 0)
            FParts.LeftLine = MakeBevel(parent, 16, 2);
        FParts.CaptionLabel = new QLabel(RowCaption(), parent);
        FitLabelToText(FParts.CaptionLabel);
        FParts.CaptionLabel->hide();
        FParts.RightLine = MakeBevel(parent, std::max(0, 236 - FParts.CaptionLabel->width()), 2);
        break;
    default:
        break;
    }
    AttachParts();
}

QPoint CParamControlBar::Layout(bool visible, int x, int y)
{
    const int parentHeight = FParent ? FParent->height() : 0;
    switch (FBarStyle) {
    case bsHeading:
        LayoutHeading(visible, x, y);
        return QPoint(x, y + 12);
    case bsColumnBreak:
        if (FParts.LeftLine) {
            FParts.LeftLine->setGeometry(x + 290, 5, FParts.LeftLine->width(), std::max(0, parentHeight - 5));
            FParts.LeftLine->setVisible(visible);
        }
        // The next column starts 15 pixels right of the line: from x = 15 the line stands at 305
        // and the column at 320.
        return QPoint(x + 305, -1);
    case bsRowBreak:
        // Only the line stands; the caption and the heading line are never shown.
        if (FParts.LeftLine) {
            FParts.LeftLine->setGeometry(x + 265, 5, FParts.LeftLine->width(), std::max(0, parentHeight - 5));
            FParts.LeftLine->setVisible(visible);
        }
        return QPoint(15, y + 119);
    default:
        return QPoint(x, y);
    }
}

void CParamControlBar::StretchBreakLine()
{
    if ((FBarStyle == bsColumnBreak || FBarStyle == bsRowBreak) && FParts.LeftLine && FParent)
        FParts.LeftLine->resize(FParts.LeftLine->width(), std::max(0, FParent->height() - 5));
}

} // namespace vx
