#pragma once
// What the two group-bar kinds share: their parts, style and group, and the collapsible
// heading with its button.
#include "params/BarParts.h"
#include "params/ParamControl.h"

namespace vx {

class CParamControlBarBase : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 15; }

    // Flips the group's collapsed byte (when the heading has a group), repaints the button and
    // asks the main window to lay the page out again.
    void ToggleCollapsed();

    int BarStyle() const { return FBarStyle; }
    int Group() const { return FGroup; }
    const TBarParts& Parts() const { return FParts; }

protected:
    // The caption with its lines and the collapse button; lineLength spans caption and right line.
    void CreateCollapsibleHeading(int lineLength);
    // Places the heading at (x, y).
    void LayoutHeading(bool visible, int x, int y);
    // Hands every part made to the control.
    void AttachParts();

    TBarParts FParts;
    int FBarStyle = 0;
    int FGroup = 0;
};

} // namespace vx
