/*
 * Keeps a vector of radio buttons, a button group and a grid in step: an item's index is its place
 * in the vector and its id in the group. Each item column takes two grid columns, the second for
 * controls placed beside items.
 */
#include "plov/gui/PlovRadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace vx {

TPlovRadioGroup::TPlovRadioGroup(const QString& caption, const QStringList& items, QWidget* parent, int columns)
    : QGroupBox(caption, parent)
    , FGroup(new QButtonGroup(this))
    , FLayout(new QGridLayout(this))
    , FColumns(std::max(columns, 1))
{
    FLayout->setContentsMargins(8, 4, 8, 4);
    FLayout->setSpacing(0);
    SetItems(items);
    connect(FGroup, &QButtonGroup::idClicked, this, [this](int id) { emit Clicked(id); });
}

void TPlovRadioGroup::SetItems(const QStringList& items)
{
    // A deleted QRadioButton leaves its button group and layout by itself, so the ids can start at
    // 0 again.
    for (QRadioButton* button : FButtons)
        delete button;
    FButtons.clear();
    // Rounded up: 5 items in 2 columns give 3 rows, so item 3 goes to row 0, grid column 2.
    // Without items the loop never divides by the zero rows.
    const int rows = (static_cast<int>(items.size()) + FColumns - 1) / FColumns;
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        FLayout->addWidget(button, i % rows, i / rows * 2);
        FGroup->addButton(button, i);
        FButtons.push_back(button);
    }
}

int TPlovRadioGroup::ItemIndex() const
{
    return FGroup->checkedId();
}

void TPlovRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < ItemCount()) {
        FButtons[static_cast<std::size_t>(index)]->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it for a moment.
    FGroup->setExclusive(false);
    for (QRadioButton* button : FButtons)
        button->setChecked(false);
    FGroup->setExclusive(true);
}

QStringList TPlovRadioGroup::Items() const
{
    QStringList texts;
    for (const QRadioButton* button : FButtons)
        texts << button->text();
    return texts;
}

void TPlovRadioGroup::PlaceBeside(int index, QWidget* control)
{
    const int rows = (ItemCount() + FColumns - 1) / FColumns;
    FLayout->addWidget(control, index % rows, index / rows * 2 + 1);
}

} // namespace vx
