#pragma once
// Kind 5: a radio group with a "Change actual mode" check box whose state travels with every
// write (the start mode then also becomes the actual operating mode).
#include "params/ParamControlRadioGroup.h"

#include <QCheckBox>

namespace vx {

class CParamControlRadioGroup2 : public CParamControlRadioGroup {
public:
    using CParamControlRadioGroup::CParamControlRadioGroup;

    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    QCheckBox* ActualModeBox() const { return FActualModeBox; }

protected:
    std::intptr_t WriteExtra() const override;

private:
    QPointer<QCheckBox> FActualModeBox;
};

} // namespace vx
