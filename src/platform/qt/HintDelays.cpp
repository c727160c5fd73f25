#include "platform/qt/HintDelays.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace vx {
namespace {

class THintDelayStyle : public QProxyStyle {
public:
    // A fresh style of the same kind: the application deletes the one it replaces.
    explicit THintDelayStyle(const QString& baseName) : QProxyStyle(baseName) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return ShowDelay;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    int ShowDelay = 700;
};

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

QPointer<THintHideFilter> HideFilter;

} // namespace

void SetApplicationHintDelays(int showMs, int hideMs)
{
    auto* style = dynamic_cast<THintDelayStyle*>(QApplication::style());
    if (!style) {
        style = new THintDelayStyle(QApplication::style()->name());
        QApplication::setStyle(style);
    }
    style->ShowDelay = showMs;
    if (!HideFilter) {
        HideFilter = new THintHideFilter(qApp);
        qApp->installEventFilter(HideFilter);
    }
    HideFilter->HideDelay = hideMs;
}

} // namespace vx
