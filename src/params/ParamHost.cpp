/*
 * Supplies the host's default behaviour: text is measured with the caption font, and a control's
 * message is posted together with ownership of its payload.
 */
#include "params/ParamHost.h"

#include <QFontMetrics>

namespace vx {

int TParamHost::CanvasTextWidth(const QString& text) const
{
    return QFontMetrics(CaptionFont()).horizontalAdvance(text);
}

void TParamHost::PostFromControl(WindowId window, std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam,
                                 std::unique_ptr<TPayload> payload)
{
    PostMessage(window, code, wParam, lParam, std::move(payload));
}

} // namespace vx
