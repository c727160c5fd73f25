#pragma once
// The windows' controls sit where a layout made for another system's controls put them. The
// application's style keeps the platform's look but takes that system's proportions where the
// fixed places depend on them: a drop-down list leaves its text the room of a narrow arrow and a
// thin frame, and a group box draws its frame through the middle of its title, so that a control
// placed a few pixels below the box's top stands inside the frame, not across its line.
#include <QProxyStyle>

namespace vx {

class TDesignStyle : public QProxyStyle {
public:
    // A fresh style of the given kind: the application deletes the one it replaces.
    explicit TDesignStyle(const QString& baseName);

    // The pointer's rest before a hint shows; the base style's when negative.
    int HintShowDelay = -1;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

// Makes the design style the application's, once, and returns it.
TDesignStyle& UseDesignStyle();

} // namespace vx
