/*
 * Lets the user pick one of two or three kinds of zero search and keeps the choice in the first
 * cell of an element. The motor family decides which kinds are listed, and the offset between list
 * index and stored kind follows from it. SetMotorType therefore comes before LoadCells: it
 * rebuilds the list and sets the family that LoadCells, SaveCells and FirstKind calculate with.
 */
#include "plov/gui/PlovWareZeroSearch.h"

#include "plov/PlovPrompt.h"
#include "plov/gui/PlovRadioGroup.h"

#include <QPushButton>
#include <QRadioButton>

namespace vx {
namespace {

constexpr int GroupWidth = 200;

// This one test decides the items, the height of the group and the index offset, which must agree
// with each other.
bool HasNoTorqueZeroSearch(int family)
{
    return family == 1 || family == 17;
}

} // namespace

TPlovWareZeroSearch::TPlovWareZeroSearch(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareZeroSearch");
    setWindowTitle("Zero search");
    // The list stays empty until SetMotorType fills it.
    FMode = new TPlovRadioGroup("Mode:", {}, this);
    FMode->setGeometry(7, 7, GroupWidth, 81);
    const int buttonsLeft = 7 + GroupWidth + 8;
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(buttonsLeft, 14, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(buttonsLeft, 45, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // bottom() is the last pixel row inside the group, hence the + 1: 7 + 81 - 1 = 87, and 87 + 1
    // + 7 gives a height of 95.
    setFixedSize(buttonsLeft + 75 + 7, FMode->geometry().bottom() + 1 + 7);
}

void TPlovWareZeroSearch::SetMotorType(int family)
{
    FMotorFamily = family;
    QStringList items{"Sensor type 1 zero search", "Sensor type 2 zero search"};
    if (!HasNoTorqueZeroSearch(family))
        items.prepend("Torque zero search");
    FMode->SetItems(items);
    FMode->resize(GroupWidth, HasNoTorqueZeroSearch(family) ? 58 : 81);
    // With two items the group ends at 64 and the dialog is 72 high; with three it is 95 again.
    setFixedHeight(FMode->geometry().bottom() + 1 + 7);
}

int TPlovWareZeroSearch::FirstKind() const
{
    return HasNoTorqueZeroSearch(FMotorFamily) ? 1 : 0;
}

void TPlovWareZeroSearch::LoadCells(const TElementCells& cells)
{
    // A kind the list does not offer (torque under families 1 and 17, or beyond) chooses none.
    FMode->SetItemIndex(cells[0] - FirstKind());
}

void TPlovWareZeroSearch::SaveCells(TElementCells& cells) const
{
    // Without a choice the cell keeps its value. Otherwise the offset is added back: under family
    // 17 the first item, index 0, stores 1, under other families it stores 0.
    const int index = FMode->ItemIndex();
    if (index >= 0)
        cells[0] = static_cast<std::uint8_t>(index + FirstKind());
}

void TPlovWareZeroSearch::FormShow()
{
    const int index = FMode->ItemIndex();
    if (index >= 0)
        FMode->Button(index)->setFocus();
}

void TPlovWareZeroSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareZeroSearch::done(int result)
{
    // Only acceptance needs a choice; Cancel closes with none.
    if (result == QDialog::Accepted && FMode->ItemIndex() < 0) {
        FPrompt.ShowMessage("Choose a zero search.");
        return;
    }
    QDialog::done(result);
}

} // namespace vx
