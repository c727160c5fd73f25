#pragma once
// Text colours of the controls' labels. A palette costs a widget far less than a style sheet,
// which gives each widget a style of its own and parses its rules on every polish.
#include <QColor>

class QWidget;

namespace vx {

// The widget's text in that colour in every state (enabled, disabled, active, inactive).
void SetTextColour(QWidget* widget, const QColor& colour);

} // namespace vx
