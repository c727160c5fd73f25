/*
 * Sets up a 421 by 96 popup whose palette colour fills the background because autoFillBackground
 * is on; the label is a child, so the form deletes it.
 */
#include "params/Form1.h"

#include <QLabel>

namespace vx {

TForm1::TForm1(QWidget* owner) : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    resize(421, 96);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xF4, 0xF7, 0xFC));  // the inactive border colour
    setPalette(colours);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(8);
    setFont(font);
    Label1 = new QLabel(this);
    Label1->move(24, 8);
}

} // namespace vx
