#pragma once
// Kind 14: a row of lamps with their numbers above them.
#include "params/ParamBitLampsBase.h"

namespace vx {

class CParamBitLamps : public CParamBitLampsBase {
public:
    using CParamBitLampsBase::CParamBitLampsBase;

    QPoint Layout(bool visible, int x, int y) override;

protected:
    TLampGeometry MakeGeometry(int w, int h) const override;
    QSize BitmapSize() const override;
    QColor FillColour() const override;
    void DrawLamps(QPainter& painter, std::uint32_t v) override;
};

// The height of the digits in a font: the band that numbers take above the lamps.
int DigitsHeight(const QFont& font);

} // namespace vx
