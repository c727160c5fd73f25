#pragma once
// What the command dialogs do with their combo boxes of registers and operators.
#include "plov/StringList.h"

class QComboBox;

namespace vx {

// The chosen item; an editable combo whose text was typed over has none (-1).
int ChosenItem(const QComboBox& combo);
// The last item whose text equals the combo's text becomes the chosen one; with none, nothing
// changes.
void SelectMatchingItem(QComboBox& combo);
// No item chosen and, in an editable combo, no text.
void EmptyCombo(QComboBox& combo);
// The catalogue's Windows-1252 items; an editable combo keeps its text.
void SetComboItems(QComboBox& combo, const TStringList& items);

} // namespace vx
