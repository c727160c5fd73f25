#include "params/ParamControlCheckBox.h"

#include "platform/WindowMessages.h"

#include <QCheckBox>

namespace vx {

QCheckBox* MakeParamCheckBox(QWidget* parent, const QString& caption, int captionWidth)
{
    auto* box = new QCheckBox(caption, parent);
    // The row below stands 18 pixels lower and its lists and entry boxes reach 3 pixels above
    // it, so a taller box would run under them.
    box->resize(captionWidth + 20, 15);
    box->hide();
    return box;
}

void CParamControlCheckBox::Create(const InitParamRow& row)
{
    const QString caption = CaptionText();
    FCheckBox = MakeParamCheckBox(FParent, caption, TextWidth(caption));
    AttachControl(FCheckBox);
    ApplyHint(FCheckBox, 0);
    // clicked() comes from the user only; setChecked in UpdateDisplay does not raise it.
    QObject::connect(FCheckBox, &QCheckBox::clicked, [this](bool checked) { CheckClick(checked); });
    PostBind();
    FSavable = true;
}

void CParamControlCheckBox::UpdateDisplay()
{
    if (FCheckBox)
        FCheckBox->setChecked(GetFieldValue() != 0);
}

void CParamControlCheckBox::CheckClick(bool checked)
{
    const std::uint32_t state = checked ? 1 : 0;
    if (state == GetFieldValue())
        return;
    SetFieldValue(state);
    PostWrite();
}

QPoint CParamControlCheckBox::Layout(bool visible, int x, int y)
{
    FCheckBox->move(x, y);
    FCheckBox->setVisible(visible);
    return QPoint(x, y + 13);
}

} // namespace vx
