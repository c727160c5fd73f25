#pragma once
// A module dialog's OK with a list that has no selection would send -1 as a byte: it is refused
// with a box until every list has a value.
#include <initializer_list>

class QComboBox;

namespace vx {
class IMessageBoxes;

inline constexpr const char* SelectEveryListText = "Select a value in every list first.";

// True when every list has a selection; else shows the refusal and returns false.
bool EveryListSelected(IMessageBoxes& boxes, std::initializer_list<const QComboBox*> lists);

} // namespace vx
