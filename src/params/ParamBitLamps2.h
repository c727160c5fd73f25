#pragma once
// Kind 21: a row of lamps with their names at 45 degrees above them and marker lines.
#include "params/ParamBitLampsBase.h"

namespace vx {

class CParamBitLamps2 : public CParamBitLampsBase {
public:
    using CParamBitLampsBase::CParamBitLampsBase;

    QPoint Layout(bool visible, int x, int y) override;

protected:
    TLampGeometry MakeGeometry(int w, int h) const override;
    QSize BitmapSize() const override;
    QColor FillColour() const override;
    bool HasNames() const override { return true; }
    void DrawLamps(QPainter& painter, std::uint32_t v) override;
};

} // namespace vx
