#pragma once
// Kind 6: the option text of a field value ("Actual mode"); a status display.
#include "params/ParamControlBits.h"

#include <QPointer>

#include <QLabel>

namespace vx {

class CParamControlBitView : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;

    int GetHeight() const override { return 10; }
    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    QLabel* CaptionLabel() const { return FCaptionLabel; }
    QLabel* ValueLabel() const { return FValueLabel; }

private:
    QPointer<QLabel> FCaptionLabel;
    QPointer<QLabel> FValueLabel;
};

// A colour value of a row (the platform's 0x00BBGGRR) as a Qt colour.
QColor RowColour(std::int32_t value);

} // namespace vx
