#pragma once
// The widgets of the two group-bar kinds: a heading with its lines and collapse button, a
// column line, or the row break under a heading line.
#include "params/CollapseButton.h"

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <QFrame>

namespace vx {


enum TBarStyle : int { bsHeading = 1, bsColumnBreak = 2, bsRowBreak = 3 };

struct TBarParts {
    QPointer<QLabel> CaptionLabel;
    QPointer<QFrame> LeftLine;
    QPointer<QFrame> RightLine;
    QPointer<TCollapseButton> CollapseButton;
};

// A bevel line of the given size.
QFrame* MakeBevel(QWidget* parent, int width, int height);

} // namespace vx
