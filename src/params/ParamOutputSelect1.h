#pragma once
// Kind 25: routes a source bit (register << 16 | bit) to a digital output, beside a picture of
// the output.
#include "params/ParamControlCombo.h"

namespace vx {

class CParamOutputSelect1 : public CParamControlCombo {
public:
    using CParamControlCombo::CParamControlCombo;

    int GetHeight() const override { return 20; }
    void Create(const InitParamRow& row) override;
    QPoint Layout(bool visible, int x, int y) override;

    QLabel* Picture() const { return FPicture; }
    // The picture of the output, "DigOut4" (100 x 23), given by the window that makes the control.
    void SetPicture(const QPixmap& picture);

private:
    QPointer<QLabel> FPicture;
};

} // namespace vx
