#include "params/ParamControlBar2.h"

#include "params/CollapseButton.h"
#include "params/ParamControlBar.h"
#include "platform/WindowMessages.h"

#include <QFrame>

namespace vx {

void CParamControlBar2::Create(const InitParamRow& row)
{
    FBarStyle = row[4].Int;
    FGroup = row[5].Int;
    QWidget* parent = FParent;
    if (FBarStyle == bsHeading) {
        CreateHeadingParts(FParts, parent, CaptionText(), FGroup, 236);
        FParts.CollapseButton = new TCollapseButton(FGroup, parent);
        FParts.CollapseButton->hide();
        QObject::connect(FParts.CollapseButton, &TCollapseButton::clicked, [this] { ToggleCollapsed(); });
    } else if (FBarStyle == bsColumnBreak) {
        FParts.LeftLine = MakeBevel(parent, 2, std::max(0, (parent ? parent->height() : 0) - 30));
    }
    for (QWidget* part : {static_cast<QWidget*>(FParts.LeftLine.data()), static_cast<QWidget*>(FParts.CaptionLabel.data()),
                          static_cast<QWidget*>(FParts.RightLine.data()), static_cast<QWidget*>(FParts.CollapseButton.data())})
        if (part)
            AttachControl(part);
}

QPoint CParamControlBar2::Layout(bool visible, int x, int y)
{
    if (FBarStyle == bsHeading) {
        LayoutHeading(FParts, visible, x, y);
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

void CParamControlBar2::ToggleCollapsed()
{
    ToggleGroup(FGroup);
    if (FParts.CollapseButton)
        FParts.CollapseButton->update();
    Post(WM_VX_RELAYOUT, 0, 0);
}

} // namespace vx
