#include "params/ParamControlRadioGroup2.h"

#include <QCheckBox>
#include <QGroupBox>

#include <algorithm>

namespace vx {

void CParamControlRadioGroup2::Create(const InitParamRow& row)
{
    const QString caption = QStringLiteral("Change actual mode");
    FActualModeBox = new QCheckBox(caption, FGroupBox);
    // 120 pixels, or as wide as a check box of this caption when that is wider.
    FActualModeBox->resize(std::max(120, TextWidth(caption) + 20), 17);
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
