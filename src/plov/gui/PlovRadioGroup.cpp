#include "plov/gui/PlovRadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx {

TPlovRadioGroup::TPlovRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent)
    , FGroup(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        layout->addWidget(button);
        FGroup->addButton(button, i);
        FButtons.push_back(button);
    }
    connect(FGroup, &QButtonGroup::idClicked, this, [this](int id) { emit Clicked(id); });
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

} // namespace vx
