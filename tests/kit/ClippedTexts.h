#pragma once
// Finds the texts that a window cuts off: a caption wider than the room its widget, its
// parents or the widget beside it leave it.
#include <string>
#include <vector>

class QWidget;

namespace vxtest {

// Each text shown under root (and on root itself) that has less room than it needs, described
// with the widget, the text, the room and the width needed.
std::vector<std::string> ClippedTexts(QWidget* root);

} // namespace vxtest
