/*
 * Makes a sunken line, horizontal when at least as wide as high, and hidden until it is shown
 * explicitly.
 */
#include "params/BarParts.h"

#include <QFrame>

namespace vx {

QFrame* MakeBevel(QWidget* parent, int width, int height)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(width >= height ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->resize(width, height);
    line->hide();
    return line;
}

} // namespace vx
