#pragma once
// Sizes a label to its text as QWidget::adjustSize does, measuring each text once per font and
// style: the family switch builds the same captions and units again, and measuring a text
// means shaping it.
class QLabel;

namespace vx {

void FitLabelToText(QLabel* label);

} // namespace vx
