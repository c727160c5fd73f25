/*
 * Builds a captioned drop-down list and maps between the chosen item's position and the field
 * value. CreateList makes the widgets, fills the items and value table and binds the control;
 * derived kinds call it with their own width. Reports reach the list through UpdateDisplay, which
 * looks the field value up in the table, and a user's choice takes the opposite way through
 * ComboChange, ending in a posted write.
 */
#include "params/ParamControlCombo.h"

#include "params/FocusedWheelComboBox.h"
#include "params/ItemList.h"
#include "params/LabelFit.h"
#include "platform/WindowMessages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>

#include <algorithm>

namespace vx {

void CParamControlCombo::CreateList(const InitParamRow& row, const QString& caption, int listWidth)
{
    FCaptionLabel = new QLabel(caption, FParent);
    FitLabelToText(FCaptionLabel);
    FCaptionLabel->hide();
    AttachControl(FCaptionLabel);
    ApplyHint(FCaptionLabel, 0);
    FComboBox = new TFocusedWheelComboBox(FParent);
    FComboBox->setEditable(false);
    FComboBox->resize(listWidth, FComboBox->sizeHint().height());
    FComboBox->hide();
    AttachControl(FComboBox);
    // The texts and the value table must be filled before FillList, which copies the texts into
    // the widget in the same order, so a list index is also a table position.
    FillOptions(row, 10);
    FillList();
    // activated comes from the user only; programmatic selection does not raise it.
    QObject::connect(FComboBox, &QComboBox::activated, [this](int index) { ComboChange(index); });
    ApplyHint(FComboBox, 0);
    FComboBox->setCurrentIndex(FComboBox->count() > 0 ? 0 : -1);
    PostBind();
    FSavable = true;
}

void CParamControlCombo::FillList()
{
    FComboBox->clear();
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i)
        FComboBox->addItem(ItemText(i));
}

void CParamControlCombo::Create(const InitParamRow& row)
{
    // Rows with a group caption id from 1 to 19999 hold the list width in cell 8, the others in
    // cell 9.
    const int widthCell = (FGroupCaptionId >= 1 && FGroupCaptionId <= 19999) ? 8 : 9;
    CreateList(row, CaptionText(), row[static_cast<std::size_t>(widthCell)].Int);
}

void CParamControlCombo::UpdateDisplay()
{
    // An open list is left alone so that a report does not move the selection while the user is
    // choosing. FValue already holds the report, and a later update shows it.
    if (!FComboBox || FComboBox->view()->isVisible())
        return;
    const QSignalBlocker quiet(FComboBox);
    const int index = FValueTable.IndexOf(static_cast<int>(GetFieldValue()));
    // A position past the end of the list clears the selection.
    FComboBox->setCurrentIndex(index < FComboBox->count() ? index : -1);
    AfterDisplay();
}

void CParamControlCombo::ComboChange(int index)
{
    const int value = FValueTable.ValueOf(index);
    // Choosing the value already held writes nothing. The cast lets a negative table value match
    // the unsigned field value.
    if (static_cast<std::uint32_t>(value) == GetFieldValue())
        return;
    SetFieldValue(value);
    FModified = true;
    PostWrite();
}

int CParamControlCombo::FittedListWidth() const
{
    int widest = 0;
    const QFontMetrics metrics = FComboBox->fontMetrics();
    for (int i = 0; i < FComboBox->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(FComboBox->itemText(i)));
    return widest + 30;
}

QPoint CParamControlCombo::Layout(bool visible, int x, int y)
{
    FCaptionLabel->move(x, y);
    // The list ends at x + 260 unless its caption is too wide to leave it room there.
    constexpr int captionGap = 4;
    // With x = 10 and a list 100 wide, a caption of 80 gives max(170, 94) = 170; a caption of 200
    // gives max(170, 214) = 214, and the list then ends beyond the usual edge.
    const int listLeft = std::max(x + 260 - FComboBox->width(), x + FCaptionLabel->width() + captionGap);
    FComboBox->move(listLeft, y - 3);
    FCaptionLabel->setVisible(visible);
    FComboBox->setVisible(visible);
    return QPoint(x, y + 20);
}

} // namespace vx
