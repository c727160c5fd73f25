#pragma once
// Finds the texts that a window cuts off: a caption wider than the room its widget, its
// parents or the widget beside it leave it.
#include <string>
#include <vector>

class QWidget;

namespace vx {
class TfrmVeltrix;
}

namespace vxtest {

// Each text shown under root (and on root itself) that has less room than it needs, described
// with the widget, the text, the room and the width needed.
std::vector<std::string> ClippedTexts(QWidget* root);

// The names of the shown lamp columns that reach into the next lamp's row or past the picture.
std::vector<std::string> CrowdedLampNames(vx::TfrmVeltrix& window);

// Switches the shown window to the family and lays its controls out with each single mask bit
// in turn, so that every row of the table stands on the screen once; collects the clipped
// texts of every page, the status panel and the test panel.
std::vector<std::string> ClippedCaptionsOfFamily(vx::TfrmVeltrix& window, int family);

} // namespace vxtest
