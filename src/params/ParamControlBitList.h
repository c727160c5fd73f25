#pragma once
// Kind 8: one label per named bit, greyed while the bit is clear ("Status", "Warnings").
#include "params/ParamControlBits.h"

#include <QPointer>

#include <vector>

#include <QLabel>

namespace vx {

class CParamControlBitList : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;

    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    const std::vector<QPointer<QLabel>>& Labels() const { return FLabels; }

private:
    std::vector<QPointer<QLabel>> FLabels;
};

} // namespace vx
