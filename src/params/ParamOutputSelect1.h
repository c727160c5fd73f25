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

private:
    QPointer<QLabel> FPicture;
};

// The program's picture "DigOut4" (100 x 23). Until the PNG resources can be read it is a
// drawn stand-in of the same size.
QPixmap DigOut4Picture();

} // namespace vx
