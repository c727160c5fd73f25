/*
 * Draws a heading's triangle and reports left clicks on it; the toggling is left to the receiver
 * of clicked(). The state is not kept here: Collapsed() reads the shared ExpandCollapseState at
 * paint time, so a change there needs a repaint to show.
 */
#include "params/CollapseButton.h"

#include "params/ExpandCollapseState.h"

#include <QMouseEvent>
#include <QPainter>

namespace vx {

TCollapseButton::TCollapseButton(int group, QWidget* parent) : QWidget(parent), FGroup(group)
{
    resize(16, 16);
}

bool TCollapseButton::Collapsed() const
{
    // Group 0 and numbers past the table count as expanded, which also keeps the index in range.
    return FGroup > 0 && FGroup < static_cast<int>(ExpandCollapseState.size()) &&
           ExpandCollapseState[static_cast<std::size_t>(FGroup)] != 0;
}

void TCollapseButton::paintEvent(QPaintEvent*)
{
    if (FGroup == 0)
        return;
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, 13, 13), palette().window());
    painter.setPen(Qt::red);
    const QPoint collapsed[] = {{3, 3}, {12, 7}, {3, 12}, {3, 3}};
    const QPoint expanded[] = {{3, 3}, {7, 12}, {12, 3}, {3, 3}};
    painter.drawPolyline(Collapsed() ? collapsed : expanded, 4);
}

void TCollapseButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace vx
