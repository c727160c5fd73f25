#pragma once
// Kind 20: the older group bar: a heading (style 1) or a column break (style 2).
#include "params/ParamControlBarBase.h"

namespace vx {

class CParamControlBar2 : public CParamControlBarBase {
public:
    using CParamControlBarBase::CParamControlBarBase;

    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;
};

} // namespace vx
