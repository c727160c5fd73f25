#pragma once
// Kind 16: one bit (BitNumber) of the whole register value as a check box; a click by the user
// changes that bit and writes the register.
#include "params/ParamControl.h"

#include <QPointer>

#include <QCheckBox>

namespace vx {

class CParamControlCheckBoxBit : public CParamControl {
public:
    using CParamControl::CParamControl;

    int GetHeight() const override { return 13; }
    bool WritesRegister() const override { return true; }
    void Create(const InitParamRow& row) override;
    void SetValue(std::int32_t value) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    QCheckBox* CheckBox() const { return FCheckBox; }
    int BitNumber() const { return FBitNumber; }
    void CheckClick(bool checked);

private:
    QPointer<QCheckBox> FCheckBox;
    std::uint8_t FBitNumber = 0;
};

} // namespace vx
