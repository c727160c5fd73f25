/*
 * Shows one bit of a register as a check box and keeps the rest of the register's value beside it.
 * Reports replace the stored value and set the box; a click changes the one bit in that stored
 * value, marks it modified and posts the write.
 */
#include "params/ParamControlCheckBoxBit.h"

#include "params/BitField.h"
#include "params/ParamControlCheckBox.h"
#include "platform/WindowMessages.h"

#include <QCheckBox>

namespace vx {

void CParamControlCheckBoxBit::Create(const InitParamRow& row)
{
    const QString caption = CaptionText();
    FCheckBox = MakeParamCheckBox(FParent, caption, TextWidth(caption));
    AttachControl(FCheckBox);
    ApplyHint(FCheckBox, 0);
    QObject::connect(FCheckBox, &QCheckBox::clicked, [this](bool checked) { CheckClick(checked); });
    FBitNumber = static_cast<std::uint8_t>(row[6].Int & 0xFF);
    // All 32 bits are kept, because a click sends the neighbouring bits along: with 0x05 stored,
    // checking bit 1 gives 0x07.
    FMask = 0xFFFFFFFFu;
    PostBind();
    FSavable = true;
}

void CParamControlCheckBoxBit::SetValue(std::int32_t value)
{
    FValue = MergeUnderMask(FValue, value, FMask);
    UpdateDisplay();
}

void CParamControlCheckBoxBit::UpdateDisplay()
{
    // The range test comes first, since shifting a 32-bit value by 32 or more is undefined; such a
    // bit shows as unchecked.
    if (FCheckBox)
        FCheckBox->setChecked(FBitNumber < 32 && ((static_cast<std::uint32_t>(FValue) >> FBitNumber) & 1u) != 0);
}

void CParamControlCheckBoxBit::CheckClick(bool checked)
{
    if (FBitNumber >= 32)
        return;
    const std::uint32_t bit = 1u << FBitNumber;
    const auto value = static_cast<std::uint32_t>(FValue);
    FValue = static_cast<std::int32_t>(checked ? (value | bit) : (value & ~bit));
    FModified = true;
    PostWrite();
}

QPoint CParamControlCheckBoxBit::Layout(bool visible, int x, int y)
{
    FCheckBox->move(x, y);
    FCheckBox->setVisible(visible);
    return QPoint(x, y + 13);
}

} // namespace vx
