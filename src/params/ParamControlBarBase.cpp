/*
 * Makes, places and operates the collapsible heading of a parameter group. A click on its button
 * flips the group's byte in the shared ExpandCollapseState array, and the posted relayout request
 * lets the page follow. Parts that were not made stay null and are skipped when placing and
 * attaching.
 */
#include "params/ParamControlBarBase.h"

#include "params/CollapseButton.h"
#include "params/ExpandCollapseState.h"
#include "params/LabelFit.h"
#include "platform/WindowMessages.h"

#include <QFrame>

namespace vx {

namespace {

// Group 0 and groups outside the array change nothing.
void ToggleGroup(int group)
{
    if (group <= 0 || group >= static_cast<int>(ExpandCollapseState.size()))
        return;
    auto& byte = ExpandCollapseState[static_cast<std::size_t>(group)];
    byte = byte ? 0 : 1;
}

} // namespace

void CParamControlBarBase::CreateCollapsibleHeading(int lineLength)
{
    QWidget* parent = FParent;
    if (FGroup == 0)
        FParts.LeftLine = MakeBevel(parent, 16, 2);
    FParts.CaptionLabel = new QLabel(CaptionText(), parent);
    FitLabelToText(FParts.CaptionLabel);
    FParts.CaptionLabel->hide();
    // Caption and right line share lineLength, so headings end at the same x whatever their text:
    // with 251 and a caption of 100 the line is 151 wide, starts at x + 119 and ends at x + 270. A
    // caption wider than lineLength leaves a line of width 0.
    FParts.RightLine = MakeBevel(parent, std::max(0, lineLength - FParts.CaptionLabel->width()), 2);
    FParts.CollapseButton = new TCollapseButton(FGroup, parent);
    FParts.CollapseButton->hide();
    // The lambda holds a bare this, and the connection lasts as long as the button. AttachParts
    // gives the button to the control, whose destructor deletes it.
    QObject::connect(FParts.CollapseButton, &TCollapseButton::clicked, [this] { ToggleCollapsed(); });
}

void CParamControlBarBase::LayoutHeading(bool visible, int x, int y)
{
    if (FParts.LeftLine) {
        FParts.LeftLine->move(x, y + 7);
        FParts.LeftLine->setVisible(visible);
    }
    const int captionWidth = FParts.CaptionLabel ? FParts.CaptionLabel->width() : 0;
    if (FParts.RightLine) {
        FParts.RightLine->move(x + captionWidth + 19, y + 7);
        FParts.RightLine->setVisible(visible);
    }
    if (FParts.CaptionLabel) {
        FParts.CaptionLabel->move(x + 17, y + 1);
        FParts.CaptionLabel->setVisible(visible);
    }
    if (FParts.CollapseButton) {
        FParts.CollapseButton->setGeometry(x + 1, y + 1, 16, FParts.CollapseButton->height());
        FParts.CollapseButton->setVisible(visible);
    }
}

void CParamControlBarBase::AttachParts()
{
    for (QWidget* part : {static_cast<QWidget*>(FParts.LeftLine.data()), static_cast<QWidget*>(FParts.CaptionLabel.data()),
                          static_cast<QWidget*>(FParts.RightLine.data()), static_cast<QWidget*>(FParts.CollapseButton.data())})
        if (part)
            AttachControl(part);
}

void CParamControlBarBase::ToggleCollapsed()
{
    // The byte changes first, so that the repaint and the relayout both work from the new state.
    ToggleGroup(FGroup);
    if (FParts.CollapseButton)
        FParts.CollapseButton->update();
    Post(WM_VX_RELAYOUT, 0, 0);
}

} // namespace vx
