/*
 * Lays out a caption and three exclusive radio buttons in one fixed row; the button ids in the
 * group equal the EChoice values, so a choice converts to a button and back by id alone.
 */
#include "plov/gui/PlovLevelRow.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

namespace vx {
namespace {

// Narrow enough that a row fits the output dialog's group, which spans its two columns.
constexpr int CaptionWidth = 66;
constexpr int ChoiceWidth = 62;
constexpr int DontCareWidth = 86;

} // namespace

TPlovLevelRow::TPlovLevelRow(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , FCaption(new QLabel(caption, this))
    , FGroup(new QButtonGroup(this))
{
    FCaption->setGeometry(0, 0, CaptionWidth, Height);
    int left = CaptionWidth;
    for (const char* text : {"High", "Low", "Don't care"}) {
        auto* button = new QRadioButton(text, this);
        // The count before adding is the new button's id: 0, 1, then 2, which equals DontCare and
        // takes the wider slot. The row ends up 66 + 62 + 62 + 86 = 276 wide.
        const int width = FGroup->buttons().size() == DontCare ? DontCareWidth : ChoiceWidth;
        button->setGeometry(left, 0, width, Height);
        FGroup->addButton(button, static_cast<int>(FGroup->buttons().size()));
        left += width;
    }
    resize(left, Height);
    SetChoice(DontCare);
}

TPlovLevelRow::EChoice TPlovLevelRow::Choice() const
{
    const int id = FGroup->checkedId();
    return id < 0 ? DontCare : static_cast<EChoice>(id);
}

void TPlovLevelRow::SetChoice(EChoice choice)
{
    Button(choice)->setChecked(true);
}

QRadioButton* TPlovLevelRow::Button(EChoice choice) const
{
    return static_cast<QRadioButton*>(FGroup->button(choice));
}

} // namespace vx
