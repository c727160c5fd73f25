/*
 * Keeps the show delay in the design style and the hide delay in an event filter on the
 * application. For a widget with a hint but no duration of its own, the filter shows the hint
 * itself and consumes the event.
 */
#include "platform/qt/HintDelays.h"

#include "platform/qt/DesignStyle.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace vx {
namespace {

class THintHideFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->toolTip().isEmpty() || widget->toolTipDuration() >= 0)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, {}, HideDelay);
        return true;
    }

    int HideDelay = -1;
};

// Turns null when the application object deletes the filter, its child, so the next call installs
// a new one.
QPointer<THintHideFilter> HideFilter;

} // namespace

void SetApplicationHintDelays(int showMs, int hideMs)
{
    UseDesignStyle().HintShowDelay = showMs;
    if (!HideFilter) {
        HideFilter = new THintHideFilter(qApp);
        qApp->installEventFilter(HideFilter);
    }
    HideFilter->HideDelay = hideMs;
}

} // namespace vx
