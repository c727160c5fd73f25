#pragma once
// Kind 18: a drop-down list that becomes a plain label with the chosen text while its row is
// not shown, so it always takes its line.
#include "params/ParamControlCombo.h"

namespace vx {

class CParamControlComboLabel : public CParamControlCombo {
public:
    using CParamControlCombo::CParamControlCombo;

    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    QLabel* ValueLabel() const { return FValueLabel; }

protected:
    void AfterDisplay() override;

private:
    QPointer<QLabel> FValueLabel;
};

} // namespace vx
