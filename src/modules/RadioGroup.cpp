/*
 * Stacks radio buttons in a vertical layout and addresses them by their position in FButtons,
 * which follows the order of adding. The group box owns the buttons as their Qt parent.
 */
#include "modules/RadioGroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

namespace vx {

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), FLayout(new QVBoxLayout(this))
{
    for (const QString& item : items)
        AddItem(item);
}

void TRadioGroup::ClearItems()
{
    // Deleting a button also takes it out of the group box and the layout, so only the stale
    // pointers remain to be cleared.
    for (QRadioButton* button : FButtons)
        delete button;
    FButtons.clear();
}

void TRadioGroup::AddItem(const QString& text)
{
    auto* button = new QRadioButton(text, this);
    FLayout->addWidget(button);
    FButtons.push_back(button);
}

QString TRadioGroup::ItemText(int index) const
{
    return index >= 0 && index < ItemCount() ? FButtons[static_cast<std::size_t>(index)]->text() : QString();
}

int TRadioGroup::ItemIndex() const
{
    for (std::size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TRadioGroup::SetItemIndex(int index)
{
    // Auto-exclusive buttons cannot all be cleared one by one.
    for (std::size_t i = 0; i < FButtons.size(); ++i) {
        FButtons[i]->setAutoExclusive(false);
        // An index that matches no button, such as -1, leaves the whole group unchecked.
        FButtons[i]->setChecked(static_cast<int>(i) == index);
        FButtons[i]->setAutoExclusive(true);
    }
}

} // namespace vx
