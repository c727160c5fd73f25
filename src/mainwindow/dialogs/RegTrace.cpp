/*
 * Builds a fixed-size window that stays on top and holds one frameless scroll area; both scroll
 * bars are switched off, so taller content would show no bar.
 */
#include "mainwindow/dialogs/RegTrace.h"

#include <QScrollArea>

namespace vx {

TRegTrace::TRegTrace(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName("RegTrace");
    setWindowTitle("Register Trace");
    setFixedSize(250, 329);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setGeometry(8, 8, 233, 313);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace vx
