#pragma once
// Kind 7: a one-bit field as a check box; a click by the user writes the field.
#include "params/ParamControlBits.h"

#include <QPointer>

#include <QCheckBox>

namespace vx {

class CParamControlCheckBox : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;

    int GetHeight() const override { return 13; }
    bool WritesRegister() const override { return true; }
    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    QCheckBox* CheckBox() const { return FCheckBox; }
    // The check state the user set.
    void CheckClick(bool checked);

private:
    QPointer<QCheckBox> FCheckBox;
};

// A check box for a parameter control: hidden, captioned, as wide as its caption + 20.
QCheckBox* MakeParamCheckBox(QWidget* parent, const QString& caption, int captionWidth);

} // namespace vx
