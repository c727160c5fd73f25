/*
 * Shows a field of the register as a caption with the name of its current value beside it. Create
 * makes both labels, reads the options, asks for polling, fills in the first text and then asks to
 * be bound. UpdateDisplay finds the field value's index in the value table and shows the item text
 * of that index. Layout needs both labels, so it must come after Create.
 */
#include "params/ParamControlBitView.h"

#include "params/LabelFit.h"

#include <QLabel>

namespace vx {

QColor RowColour(std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    // The lowest byte is red, then green, then blue, and the top byte is ignored: 0xFF8000 gives
    // red 0, green 128, blue 255.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

void CParamControlBitView::Create(const InitParamRow& row)
{
    FCaptionLabel = new QLabel(CaptionText(), FParent);
    FitLabelToText(FCaptionLabel);
    FCaptionLabel->hide();
    AttachControl(FCaptionLabel);
    FillOptions(row, 10);
    FValueLabel = new QLabel(FParent);
    FValueLabel->resize(80, 15);
    FValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = FValueLabel->palette();
    palette.setColor(QPalette::WindowText, RowColour(row[9].Int));
    FValueLabel->setPalette(palette);
    FValueLabel->hide();
    AttachControl(FValueLabel);
    PostPoll(FRegister, MaskWidth());
    UpdateDisplay();
    PostBind();
}

void CParamControlBitView::UpdateDisplay()
{
    if (!FValueLabel)
        return;
    if (FItems.empty()) {
        FValueLabel->setText(QStringLiteral("---"));
        return;
    }
    const int index = FValueTable.IndexOf(static_cast<int>(GetFieldValue()));
    FValueLabel->setText(QStringLiteral("  ") + ItemText(index) + QStringLiteral("  "));
}

QPoint CParamControlBitView::Layout(bool visible, int x, int y)
{
    FCaptionLabel->move(x, y);
    // Replaces the size and alignment set in Create. The value follows the caption's width: a
    // caption of 60 puts it from x + 85 to x + 180.
    FValueLabel->setGeometry(x + FCaptionLabel->width() + 25, y, 95, FValueLabel->height());
    FValueLabel->setAlignment(Qt::AlignCenter);
    FCaptionLabel->setVisible(visible);
    FValueLabel->setVisible(visible);
    return QPoint(x, y + 10);
}

} // namespace vx
