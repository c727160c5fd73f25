/*
 * Pairs a drop-down list with a label that repeats its selected text, and Layout shows one or the
 * other. The caption stays visible in both states.
 */
#include "params/ParamControlComboLabel.h"

#include "params/LabelFit.h"

#include <QComboBox>
#include <QLabel>

namespace vx {

void CParamControlComboLabel::Create(const InitParamRow& row)
{
    CreateList(row, CaptionText(), row[9].Int);
    FValueLabel = new QLabel(RowCaption(), FParent);
    FValueLabel->hide();
    AttachControl(FValueLabel);
    ApplyHint(FValueLabel, 0);
}

void CParamControlComboLabel::AfterDisplay()
{
    // The label is made after CreateList has set up the list, so a display update may find none
    // yet.
    if (FValueLabel) {
        FValueLabel->setText(FComboBox->currentText());
        FitLabelToText(FValueLabel);
    }
}

QPoint CParamControlComboLabel::Layout(bool visible, int x, int y)
{
    FCaptionLabel->move(x, y);
    FCaptionLabel->show();
    FComboBox->move(x + 233 - FComboBox->width(), y - 3);
    FComboBox->setVisible(visible);
    // Four pixels right of the list's left edge.
    FValueLabel->move(x + 237 - FComboBox->width(), y + 1);
    FValueLabel->setVisible(!visible);
    return QPoint(x, y + 20);
}

} // namespace vx
