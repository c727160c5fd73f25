#include "platform/qt/HintDelays.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

int WakeUpDelay() { return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay); }

void AskForHint(QWidget& widget)
{
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), widget.mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(&widget, &help);
}

TEST(HintDelays, TheStyleGivesTheShowDelayAndIsWrappedOnce)
{
    const QFont font = QApplication::font();
    vx::SetApplicationHintDelays(200, 32767);
    QStyle* style = QApplication::style();
    EXPECT_EQ(WakeUpDelay(), 200);
    vx::SetApplicationHintDelays(350, 32767);
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(WakeUpDelay(), 350);
    // The rest of the style is the one it wraps.
    EXPECT_EQ(QApplication::font(), font);
    EXPECT_GT(style->pixelMetric(QStyle::PM_ScrollBarExtent), 0);
}

// A label that notes whether Qt's own hint handling was asked.
class THintLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip)
            AskedItself = true;
        return QLabel::event(event);
    }
    bool AskedItself = false;
};

// The offscreen platform closes a hint as soon as it shows (the hint window takes the activation),
// so what is seen here is who shows the hint, not how long it stays.
TEST(HintDelays, HintsWithoutADurationOfTheirOwnAreShownByTheApplication)
{
    vx::SetApplicationHintDelays(200, 32767);
    struct Case {
        int OwnDuration;
        bool AskedItself;
    };
    for (const Case c : {Case{-1, false}, Case{5000, true}}) {
        THintLabel label("with a hint");
        label.setToolTip("the hint");
        label.setToolTipDuration(c.OwnDuration);
        label.show();
        AskForHint(label);
        EXPECT_TRUE(QToolTip::isVisible()) << c.OwnDuration;
        EXPECT_EQ(QToolTip::text(), "the hint") << c.OwnDuration;
        EXPECT_EQ(label.AskedItself, c.AskedItself) << c.OwnDuration;
        QToolTip::hideText();
    }
    // A widget without a hint keeps Qt's handling (item views show their items' hints there).
    THintLabel bare("no hint");
    bare.show();
    AskForHint(bare);
    EXPECT_TRUE(bare.AskedItself);
}

} // namespace
