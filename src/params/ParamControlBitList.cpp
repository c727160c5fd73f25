/*
 * Shows one label for each item of the row and enables it while its bit is set in the field value.
 * Create makes the labels in item order, asks for the register to be polled, shows the current
 * value and then asks to be bound. UpdateDisplay and Layout walk the same list, so a label's index
 * is also its item index.
 */
#include "params/ParamControlBitList.h"

#include "params/LabelFit.h"
#include "params/ParamControlBitView.h"

#include <QLabel>

namespace vx {

void CParamControlBitList::Create(const InitParamRow& row)
{
    FillOptions(row, 10);
    const QColor colour = RowColour(row[9].Int);
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i) {
        auto* label = new QLabel(ItemText(i), FParent);
        QFont font = label->font();
        font.setPointSize(8);
        label->setFont(font);
        QPalette palette = label->palette();
        // Only the active and inactive groups get the row's colour; the disabled group keeps its
        // own, which is what greys a label whose bit is clear.
        palette.setColor(QPalette::Active, QPalette::WindowText, colour);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
        label->setPalette(palette);
        label->setEnabled(false);
        FitLabelToText(label);
        label->hide();
        AttachControl(label);
        ApplyHint(label, i);
        FLabels.emplace_back(label);
    }
    PostPoll(FRegister, MaskWidth());
    UpdateDisplay();
    PostBind();
}

void CParamControlBitList::UpdateDisplay()
{
    const std::uint32_t field = GetFieldValue();
    for (int i = 0; i < static_cast<int>(FLabels.size()); ++i) {
        QLabel* label = FLabels[static_cast<std::size_t>(i)];
        if (!label)
            continue;
        const int bit = FValueTable.ValueOf(i);
        // The item's table value is its bit number: with field 5, labels for bits 0 and 2 are
        // enabled and one for bit 1 is greyed. The range test comes first because shifting a
        // 32-bit value by 32 or more, or by a negative count, is undefined.
        label->setEnabled(bit >= 0 && bit < 32 && ((field >> bit) & 1u) != 0);
    }
}

QPoint CParamControlBitList::Layout(bool visible, int x, int y)
{
    int top = y;
    for (const auto& label : FLabels) {
        if (!label)
            continue;
        label->move(x + 5, top);
        label->setVisible(visible);
        top += label->height();
    }
    FHeight = top - y;
    // A lone label lets the next control move up 4 pixels, while FHeight keeps the full height: a
    // label 13 high gives FHeight 13 and a next y of y + 9.
    if (FLabels.size() == 1)
        top -= 4;
    return QPoint(x, top);
}

} // namespace vx
