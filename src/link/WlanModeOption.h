#pragma once
// Whether the "WLAN Mode" box of the time-out settings dialog is ticked: the dialog sets it,
// the program upload reads it. Unticked until the dialog says otherwise. Any thread.
namespace vx {

void SetWlanModeChecked(bool checked);
bool WlanModeChecked();

} // namespace vx
