/*
 * Keeps the chosen index and the visible text of a combo box apart, since the two can differ in an
 * editable one.
 */
#include "plov/gui/PlovComboItems.h"

#include "platform/Windows1252.h"

#include <QComboBox>

namespace vx {

int ChosenItem(const QComboBox& combo)
{
    const int index = combo.currentIndex();
    // Typing leaves currentIndex where it was, so only equal texts count as a choice.
    if (index < 0 || (combo.isEditable() && combo.itemText(index) != combo.currentText()))
        return -1;
    return index;
}

void SelectMatchingItem(QComboBox& combo)
{
    const QString text = combo.currentText();
    for (int i = combo.count() - 1; i >= 0; --i) {
        if (combo.itemText(i) == text) {
            combo.setCurrentIndex(i);
            return;
        }
    }
}

void EmptyCombo(QComboBox& combo)
{
    combo.setCurrentIndex(-1);
    // Typed text needs this call, because setting an index that is already -1 changes nothing.
    if (combo.isEditable())
        combo.setEditText({});
}

void SetComboItems(QComboBox& combo, const TStringList& items)
{
    const QString text = combo.currentText();
    combo.clear();
    for (const std::string& item : items)
        combo.addItem(QString::fromStdString(DecodeWindows1252(item)));
    // Adding the first item to an empty combo selects it, which must be undone here.
    if (combo.isEditable())
        combo.setEditText(text);
    else
        combo.setCurrentIndex(-1);
}

} // namespace vx
