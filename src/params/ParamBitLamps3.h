#pragma once
// Kind 23: a column of lamps with their names at their right; the next control goes beside it.
#include "params/ParamBitLampsBase.h"

#include <QFont>

namespace vx {

class CParamBitLamps3 : public CParamBitLampsBase {
public:
    using CParamBitLampsBase::CParamBitLampsBase;

    QPoint Layout(bool visible, int x, int y) override;
    // The names' font, regular: small enough that a name stays inside its lamp's row, as the
    // rows stand one lamp height apart.
    QFont LabelFont() const;
    // Where a name's base line stands below its row's top: its capitals start a pixel below it.
    int LabelBaseline() const;

protected:
    TLampGeometry MakeGeometry(int w, int h) const override;
    QSize BitmapSize() const override;
    QColor FillColour() const override;
    bool HasNames() const override { return true; }
    void DrawLamps(QPainter& painter, std::uint32_t v) override;
};

} // namespace vx
