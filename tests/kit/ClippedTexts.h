#pragma once
// Finds the texts that a window cuts off: a caption wider than the room its widget, its
// parents or the widget beside it leave it; entry boxes a few pixels out of their column; and
// controls under a group box's title or across its frame's top line.
#include <string>
#include <vector>

class QWidget;

namespace vxtest {

// Each text shown under root (and on root itself) that has less room than it needs, described
// with the widget, the text, the room and the width needed.
std::vector<std::string> ClippedTexts(QWidget* root);

// Each item of a drop-down list under root that the list shows only the beginning of, with
// nothing to show that the rest is missing.
std::vector<std::string> ClippedListItems(QWidget* root);

} // namespace vxtest
