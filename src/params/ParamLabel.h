#pragma once
// Kind 17: the row's caption and the register's 32-bit value as two labels.
#include "params/ParamControl.h"

#include <QPointer>

#include <QLabel>

namespace vx {

class CParamLabel : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 10; }
    void Create(const InitParamRow& row) override;
    void SetValue(std::int32_t value) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    QLabel* CaptionLabel() const { return FCaptionLabel; }
    QLabel* ValueLabel() const { return FValueLabel; }

private:
    QPointer<QLabel> FCaptionLabel;
    QPointer<QLabel> FValueLabel;
};

} // namespace vx
