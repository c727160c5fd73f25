#pragma once
// Kind 19: a drop-down list as wide as its widest item, at an offset right of its caption.
#include "params/ParamControlCombo.h"

namespace vx {

class CParamControlCombo2 : public CParamControlCombo {
public:
    using CParamControlCombo::CParamControlCombo;

    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    int ComboOffset() const { return FComboOffset; }

protected:
    int FComboOffset = 0;
};

} // namespace vx
