#include "params/ParamControlBar.h"

#include "params/CollapseButton.h"
#include "params/ExpandCollapseState.h"
#include "platform/WindowMessages.h"

#include <QFrame>

namespace vx {

void ToggleGroup(int group)
{
    if (group <= 0 || group >= static_cast<int>(ExpandCollapseState.size()))
        return;
    auto& byte = ExpandCollapseState[static_cast<std::size_t>(group)];
    byte = byte ? 0 : 1;
}

void CreateHeadingParts(TBarParts& parts, QWidget* parent, const QString& caption, int group, int lineLength)
{
    if (group == 0)
        parts.LeftLine = MakeBevel(parent, 16, 2);
    parts.CaptionLabel = new QLabel(caption, parent);
    parts.CaptionLabel->setStyleSheet(QStringLiteral("background: transparent;"));
    parts.CaptionLabel->adjustSize();
    parts.CaptionLabel->hide();
    parts.RightLine = MakeBevel(parent, std::max(0, lineLength - parts.CaptionLabel->width()), 2);
}

void LayoutHeading(const TBarParts& parts, bool visible, int x, int y)
{
    if (parts.LeftLine) {
        parts.LeftLine->move(x, y + 7);
        parts.LeftLine->setVisible(visible);
    }
    const int captionWidth = parts.CaptionLabel ? parts.CaptionLabel->width() : 0;
    if (parts.RightLine) {
        parts.RightLine->move(x + captionWidth + 19, y + 7);
        parts.RightLine->setVisible(visible);
    }
    if (parts.CaptionLabel) {
        parts.CaptionLabel->move(x + 17, y + 1);
        parts.CaptionLabel->setVisible(visible);
    }
    if (parts.CollapseButton) {
        parts.CollapseButton->setGeometry(x + 1, y + 1, 16, parts.CollapseButton->height());
        parts.CollapseButton->setVisible(visible);
    }
}

void CParamControlBar::Create(const InitParamRow& row)
{
    FBarStyle = row[4].Int;
    FGroup = row[5].Int;
    QWidget* parent = FParent;
    switch (FBarStyle) {
    case bsHeading:
        CreateHeadingParts(FParts, parent, CaptionText(), FGroup, row[6].Int == 1 ? 214 : 251);
        FParts.CollapseButton = new TCollapseButton(FGroup, parent);
        FParts.CollapseButton->hide();
        QObject::connect(FParts.CollapseButton, &TCollapseButton::clicked, [this] { ToggleCollapsed(); });
        break;
    case bsColumnBreak:
        FParts.LeftLine = MakeBevel(parent, 2, std::max(0, (parent ? parent->height() : 0) - 30));
        break;
    case bsRowBreak:
        if (FGroup == 0)
            FParts.LeftLine = MakeBevel(parent, 16, 2);
        FParts.CaptionLabel = new QLabel(RowCaption(), parent);
        FParts.CaptionLabel->adjustSize();
        FParts.CaptionLabel->hide();
        FParts.RightLine = MakeBevel(parent, std::max(0, 236 - FParts.CaptionLabel->width()), 2);
        break;
    default:
        break;
    }
    for (QWidget* part : {static_cast<QWidget*>(FParts.LeftLine.data()), static_cast<QWidget*>(FParts.CaptionLabel.data()),
                          static_cast<QWidget*>(FParts.RightLine.data()), static_cast<QWidget*>(FParts.CollapseButton.data())})
        if (part)
            AttachControl(part);
}

QPoint CParamControlBar::Layout(bool visible, int x, int y)
{
    const int parentHeight = FParent ? FParent->height() : 0;
    switch (FBarStyle) {
    case bsHeading:
        LayoutHeading(FParts, visible, x, y);
        return QPoint(x, y + 12);
    case bsColumnBreak:
        if (FParts.LeftLine) {
            FParts.LeftLine->setGeometry(x + 290, 5, FParts.LeftLine->width(), std::max(0, parentHeight - 5));
            FParts.LeftLine->setVisible(visible);
        }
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

void CParamControlBar::ToggleCollapsed()
{
    ToggleGroup(FGroup);
    if (FParts.CollapseButton)
        FParts.CollapseButton->update();
    Post(WM_VX_RELAYOUT, 0, 0);
}

} // namespace vx
