#pragma once
// The captions of the main window's pages and panels that are cut off or crowded.
#include <string>
#include <vector>

namespace vx {
class TfrmVeltrix;
}

namespace vxtest {

// The names of the shown lamp columns that reach into the next lamp's row or past the picture.
std::vector<std::string> CrowdedLampNames(vx::TfrmVeltrix& window);

// Shows the lamp rows of the Ethernet module's inputs and outputs, as a fitted module does.
void ShowEthernetModuleLamps(vx::TfrmVeltrix& window);

// Switches the shown window to the family and lays its controls out with each single mask bit
// in turn, so that every row of the table stands on the screen once; collects the clipped
// texts of every page, the status panel and the test panel, and the crowded lamp names, those
// of the Ethernet module's lamps among them.
std::vector<std::string> ClippedCaptionsOfFamily(vx::TfrmVeltrix& window, int family);

} // namespace vxtest
