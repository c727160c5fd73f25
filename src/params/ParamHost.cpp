#include "params/ParamHost.h"

#include <QFontMetrics>

namespace vx {

int TParamHost::CanvasTextWidth(const QString& text) const
{
    return QFontMetrics(CaptionFont()).horizontalAdvance(text);
}

} // namespace vx
