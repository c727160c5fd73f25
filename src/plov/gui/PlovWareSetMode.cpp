/*
 * Offers the modes of a motor family as radio buttons and keeps the chosen position in cell 0.
 * SetMotorType rebuilds the buttons and loses the selection, so it goes before LoadCells. The
 * button group's IDs equal the positions in FItems, which lets the group's checked ID serve as the
 * stored value. OK accepts only with a button checked.
 */
#include "plov/gui/PlovWareSetMode.h"

#include "plov/PlovPrompt.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace vx {
namespace {

constexpr int GroupLeft = 7;
constexpr int GroupWidth = 250;
constexpr int ItemPitch = 21;

bool IsServoFamily(int family)
{
    if (family == 0)
        return true;
    if (family == 6 || family == 14 || family == 22 || family == 38 || family == 46 || family == 54)
        return true;
    // In this range every eighth number counts, starting at 70: 78 passes because 78 - 70 = 8,
    // while 80 leaves a remainder of 2.
    return family >= 70 && family <= 126 && (family - 70) % 8 == 0;
}

} // namespace

TPlovWareSetMode::TPlovWareSetMode(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent)
    , FPrompt(prompt)
{
    setWindowTitle("Set mode");
    FMode = new QGroupBox("Mode:", this);
    FMode->setGeometry(GroupLeft, 7, GroupWidth, 108);
    FGroup = new QButtonGroup(this);
    const int buttonsLeft = GroupLeft + GroupWidth + 8;
    FOKButton = new QPushButton("OK", this);
    FOKButton->setDefault(true);
    FOKButton->setGeometry(buttonsLeft, 14, 75, 25);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(buttonsLeft, 45, 75, 25);
    // QRect's bottom is top + height - 1, so the 1 restores the true lower edge: 7 + 108 = 115,
    // plus a margin of 7 makes 122.
    setFixedSize(buttonsLeft + 75 + 7, FMode->geometry().bottom() + 1 + 7);
    connect(FOKButton, &QPushButton::clicked, this, &TPlovWareSetMode::OKButtonClick);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TPlovWareSetMode::SetMotorType(int family)
{
    // Deleting a button also takes it out of the button group and the box, so the IDs can start at
    // 0 again.
    for (QRadioButton* item : FItems)
        delete item;
    FItems.clear();
    // A family that fits no branch leaves the list empty, and OK then only shows its message.
    if (IsServoFamily(family)) {
        SetItems({"Passive", "Velocity", "Position", "Analogue velocity", "Analogue velocity (with deadband)",
                  "Velocity/analogue torque", "Analogue position", "Direct torque"},
                 188);
    } else if (family == 1) {
        SetItems({"Passive", "Velocity", "Position", "Gear mode (only for firmware > V3.00)"}, 108);
    } else if (family == 17) {
        SetItems({"Passive", "Velocity", "Position", "Gear mode"}, 108);
    }
    setFixedHeight(FMode->geometry().bottom() + 1 + 7);
}

void TPlovWareSetMode::SetItems(const std::vector<const char*>& items, int groupHeight)
{
    for (const char* text : items) {
        auto* item = new QRadioButton(text, FMode);
        // The count before the new item is added serves as both its row and its ID: the third item
        // gets y 20 + 21 * 2 = 62 and ID 2.
        item->setGeometry(10, 20 + ItemPitch * static_cast<int>(FItems.size()), GroupWidth - 20, ItemPitch);
        // A child added to a parent that is already visible stays hidden until it is shown.
        item->show();
        FGroup->addButton(item, static_cast<int>(FItems.size()));
        FItems.push_back(item);
    }
    FMode->resize(GroupWidth, groupHeight);
}

int TPlovWareSetMode::ItemIndex() const
{
    return FGroup->checkedId();
}

void TPlovWareSetMode::SetItemIndex(int index)
{
    if (index >= 0 && index < ItemCount()) {
        Item(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked; let go of it for a moment.
    FGroup->setExclusive(false);
    for (QRadioButton* item : FItems)
        item->setChecked(false);
    FGroup->setExclusive(true);
}

void TPlovWareSetMode::LoadCells(const TElementCells& cells)
{
    // An index beyond the list (0xFF: no mode) chooses none, so OK cannot turn it into a mode.
    SetItemIndex(cells[0]);
}

void TPlovWareSetMode::SaveCells(TElementCells& cells) const
{
    // With nothing checked the index is -1, which is stored as 0xFF and loads again as no choice.
    cells[0] = static_cast<std::uint8_t>(ItemIndex());
}

void TPlovWareSetMode::OKButtonClick()
{
    if (ItemIndex() < 0) {
        FPrompt.ShowMessage("Choose a mode.");
        return;
    }
    accept();
}

void TPlovWareSetMode::FormShow()
{
    // With nothing checked the ID is -1 and there is no item to focus.
    if (ItemIndex() >= 0)
        Item(ItemIndex())->setFocus();
}

void TPlovWareSetMode::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

} // namespace vx
