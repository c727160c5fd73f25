#pragma once
// A parameter list that takes the mouse wheel only while it has the keyboard focus: a page
// scrolled with the wheel passes over its lists without choosing an item, which would be
// written to the motor. The wheel then goes on to the page under it.
#include <QComboBox>
#include <QWheelEvent>

namespace vx {

class TFocusedWheelComboBox : public QComboBox {
public:
    explicit TFocusedWheelComboBox(QWidget* parent) : QComboBox(parent) { setFocusPolicy(Qt::StrongFocus); }

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        if (!hasFocus()) {
            event->ignore();
            return;
        }
        QComboBox::wheelEvent(event);
    }
};

} // namespace vx
