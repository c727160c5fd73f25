#pragma once
// Kind 23: a column of lamps with their names at their right; the next control goes beside it.
#include "params/ParamBitLampsBase.h"

namespace vx {

class CParamBitLamps3 : public CParamBitLampsBase {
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
