#pragma once
// Kind 3: a collapsible group heading (style 1), a column break (style 2) or a row break under
// a heading line (style 3). Collapsing a heading hides its group and lays the page out again.
#include "params/ParamControlBarBase.h"

namespace vx {

class CParamControlBar : public CParamControlBarBase {
public:
    using CParamControlBarBase::CParamControlBarBase;

    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;
    // A break's line runs down to the bottom of its parent; after the parent changed its
    // height, this stretches the line to it again.
    void StretchBreakLine();
};

} // namespace vx
