#include "params/ParamControlRadioGroup2.h"

#include <QCheckBox>
#include <QGroupBox>

namespace vx {

void CParamControlRadioGroup2::Create(const InitParamRow& row)
{
    FActualModeBox = new QCheckBox(QStringLiteral("Change actual mode"), FGroupBox);
    FActualModeBox->resize(120, 17);
    FActualModeBox->setChecked(true);
    FActualModeBox->hide();
}

QPoint CParamControlRadioGroup2::Layout(bool visible, int x, int y)
{
    const QPoint next = CParamControlRadioGroup::Layout(visible, x, y);
    FActualModeBox->move(FGroupBox->width() - FActualModeBox->width() - 10, 10);
    FActualModeBox->show();
    return next;
}

std::intptr_t CParamControlRadioGroup2::WriteExtra() const
{
    return FActualModeBox && FActualModeBox->isChecked() ? 1 : 0;
}

} // namespace vx
