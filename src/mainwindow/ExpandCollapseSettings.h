#pragma once
// ExpandCollapseState in the settings: the binary value "ExpandCollapse" of 256 bytes.
namespace vx {

class TSettingsStore;

// Up to 256 bytes into ExpandCollapseState; all groups expanded when the value is missing or
// unreadable.
void LoadExpandCollapseState(const TSettingsStore& store);
void SaveExpandCollapseState(TSettingsStore& store);

} // namespace vx
