#pragma once
// Kind 3: a collapsible group heading (style 1), a column break (style 2) or a row break under
// a heading line (style 3). Collapsing a heading hides its group and lays the page out again.
#include "params/BarParts.h"
#include "params/ParamControl.h"

namespace vx {

class CParamControlBar : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 15; }
    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    // Flips the group's collapsed byte (when the heading has a group), repaints the button and
    // asks the main window to lay the page out again.
    void ToggleCollapsed();

    int BarStyle() const { return FBarStyle; }
    int Group() const { return FGroup; }
    const TBarParts& Parts() const { return FParts; }

private:
    TBarParts FParts;
    int FBarStyle = 0;
    int FGroup = 0;
};

// Shared by both bar kinds: the parts of a heading and its collapse button.
void CreateHeadingParts(TBarParts& parts, QWidget* parent, const QString& caption, int group, int lineLength);
// Places a heading at (x, y).
void LayoutHeading(const TBarParts& parts, bool visible, int x, int y);
// Toggles a group's byte; group 0 and groups outside the array change nothing.
void ToggleGroup(int group);

} // namespace vx
