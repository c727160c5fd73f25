#pragma once
// Kind 20: the older group bar: a heading (style 1) or a column break (style 2).
#include "params/BarParts.h"
#include "params/ParamControl.h"

namespace vx {

class CParamControlBar2 : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 15; }
    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;
    void ToggleCollapsed();

    int BarStyle() const { return FBarStyle; }
    int Group() const { return FGroup; }
    const TBarParts& Parts() const { return FParts; }

private:
    TBarParts FParts;
    int FBarStyle = 0;
    int FGroup = 0;
};

} // namespace vx
