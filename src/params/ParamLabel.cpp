/*
 * Shows a register's value as a decimal number with its caption, in two labels that Create makes
 * hidden and Layout places and shows. SetValue stores each reported value and refreshes the text.
 */
#include "params/ParamLabel.h"

#include <QLabel>

namespace vx {

void CParamLabel::Create(const InitParamRow& row)
{
    FMask = 0xFFFFFFFFu;
    FValueLabel = new QLabel(FParent);
    FValueLabel->resize(100, 15);
    FValueLabel->hide();
    ApplyHint(FValueLabel, 0);
    AttachControl(FValueLabel);
    FCaptionLabel = new QLabel(RowCaption(), FParent);
    FCaptionLabel->resize(TextWidth(FCaptionLabel->text()) + 20, 15);
    FCaptionLabel->hide();
    AttachControl(FCaptionLabel);
    UpdateDisplay();
    PostBind();
    FSavable = true;
}

// The label shows what its register reports.
void CParamLabel::SetValue(std::int32_t value)
{
    FValue = value;
    UpdateDisplay();
}

void CParamLabel::UpdateDisplay()
{
    // A value that arrives before Create is only stored; the UpdateDisplay call in Create then
    // shows it.
    if (FValueLabel)
        FValueLabel->setText(QString::number(FValue));
}

QPoint CParamLabel::Layout(bool visible, int x, int y)
{
    FCaptionLabel->move(x, y);
    FValueLabel->move(FCaptionLabel->x() + 20, y);
    FCaptionLabel->setVisible(visible);
    FValueLabel->setVisible(visible);
    return QPoint(x, y + 10);
}

} // namespace vx
