/*
 * Stacks two arrow buttons and merges their clicks into one signal, true for up and false for
 * down. Auto-repeat keeps the steps coming while a button is held.
 */
#include "params/UpDownButtons.h"

#include <QToolButton>

namespace vx {

TUpDownButtons::TUpDownButtons(QWidget* parent) : QWidget(parent), FUp(new QToolButton(this)), FDown(new QToolButton(this))
{
    FUp->setArrowType(Qt::UpArrow);
    FDown->setArrowType(Qt::DownArrow);
    FUp->setAutoRepeat(true);
    FDown->setAutoRepeat(true);
    connect(FUp, &QToolButton::clicked, this, [this] { emit stepped(true); });
    connect(FDown, &QToolButton::clicked, this, [this] { emit stepped(false); });
    resize(DefaultWidth, DefaultHeight);
}

void TUpDownButtons::resizeEvent(QResizeEvent*)
{
    const int half = height() / 2;
    FUp->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 splits into 10 and 11.
    FDown->setGeometry(0, half, width(), height() - half);
}

} // namespace vx
