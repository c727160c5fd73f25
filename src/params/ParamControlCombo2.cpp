/*
 * Places a drop-down list in one of two columns chosen by the caption's width, shifted by an
 * offset from the row.
 */
#include "params/ParamControlCombo2.h"

#include <QComboBox>
#include <QLabel>

namespace vx {

void CParamControlCombo2::Create(const InitParamRow& row)
{
    CreateList(row, CaptionText(), 100);
    FComboOffset = row[9].Int;
}

QPoint CParamControlCombo2::Layout(bool visible, int x, int y)
{
    FCaptionLabel->move(x, y + 1);
    // Measured at each layout, as the items can be replaced after Create; the 100 given there is
    // only a starting width.
    FComboBox->resize(FittedListWidth(), FComboBox->height());
    const int column = FCaptionLabel->width() < 186 ? 140 : 230;
    FComboBox->move(x + column + FComboOffset, y - 3);
    FCaptionLabel->setVisible(visible);
    FComboBox->setVisible(visible);
    return QPoint(x, y + 20);
}

} // namespace vx
