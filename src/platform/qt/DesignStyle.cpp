#include "platform/qt/DesignStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>
#include <qdrawutil.h>

namespace vx {
namespace {

// A drop-down list: its frame, the arrow button inside it at the right, and the gap the label
// keeps from the frame on each side.
constexpr int ListFrame = 2;
constexpr int ListArrowWidth = 13;
constexpr int ListLabelGap = 1;
// A group box's title stands this far from the frame's left edge.
constexpr int TitleIndent = 6;

QRect ListArrow(const QRect& box)
{
    return QRect(box.right() + 1 - ListFrame - ListArrowWidth, box.top() + ListFrame, ListArrowWidth,
                 box.height() - 2 * ListFrame);
}

QRect ListField(const QRect& box)
{
    return QRect(box.left() + ListFrame, box.top() + ListFrame, box.width() - 2 * ListFrame - ListArrowWidth,
                 box.height() - 2 * ListFrame);
}

} // namespace

TDesignStyle::TDesignStyle(const QString& baseName) : QProxyStyle(baseName) {}

int TDesignStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* returned) const
{
    if (hint == SH_ToolTip_WakeUpDelay && HintShowDelay >= 0)
        return HintShowDelay;
    return QProxyStyle::styleHint(hint, option, widget, returned);
}

QRect TDesignStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const
{
    if (control == CC_ComboBox && (sub == SC_ComboBoxArrow || sub == SC_ComboBoxEditField)) {
        const QRect rect = sub == SC_ComboBoxArrow ? ListArrow(option->rect) : ListField(option->rect);
        return visualRect(option->direction, option->rect, rect);
    }
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control == CC_GroupBox && (sub == SC_GroupBoxLabel || sub == SC_GroupBoxCheckBox)) {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (box && (box->textAlignment & Qt::AlignLeft) && rect.left() == option->rect.left())
            rect.translate(option->direction == Qt::RightToLeft ? -TitleIndent : TitleIndent, 0);
        // The title takes the rows of its line of text: the first control of a box stands right
        // below them.
        if (sub == SC_GroupBoxLabel)
            rect.setHeight(option->fontMetrics.height());
    }
    return rect;
}

void TDesignStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (element != CE_ComboBoxLabel || !list || list->editable) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // A choice wider than the field ends in an ellipsis, so that it never reads as another word.
    QStyleOptionComboBox shown = *list;
    const int room = ListField(list->rect).width() - 2 * ListLabelGap;
    shown.currentText = list->fontMetrics.elidedText(list->currentText, Qt::ElideRight, room);
    QProxyStyle::drawControl(element, &shown, painter, widget);
}

void TDesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Through the middle of the title's line; the title is cut out of it by the caller's clip.
    QRect frame = option->rect;
    frame.setTop(frame.top() + option->fontMetrics.height() / 2);
    qDrawShadeRect(painter, frame, option->palette, true, 1, 0);
}

TDesignStyle& UseDesignStyle()
{
    auto* style = dynamic_cast<TDesignStyle*>(QApplication::style());
    if (!style) {
        style = new TDesignStyle(QApplication::style()->name());
        QApplication::setStyle(style);
    }
    return *style;
}

} // namespace vx
