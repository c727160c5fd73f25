/*
 * Copies the in-memory expand and collapse flags of the parameter groups from and to one binary
 * settings value.
 */
#include "mainwindow/ExpandCollapseSettings.h"

#include "params/ExpandCollapseState.h"
#include "platform/qt/SettingsStore.h"

#include <algorithm>

namespace vx {

void LoadExpandCollapseState(const TSettingsStore& store)
{
    ExpandCollapseState.fill(0);
    std::vector<std::uint8_t> bytes;
    if (store.ReadBinary("ExpandCollapse", bytes) != TReadStatus::Ok)
        return;
    // Never writes past the array: a stored value of 10 bytes sets the first 10 entries and leaves
    // the others 0, and surplus bytes are ignored.
    std::copy_n(bytes.begin(), std::min(bytes.size(), ExpandCollapseState.size()), ExpandCollapseState.begin());
}

void SaveExpandCollapseState(TSettingsStore& store)
{
    store.WriteBinary("ExpandCollapse", std::vector<std::uint8_t>(ExpandCollapseState.begin(), ExpandCollapseState.end()));
}

} // namespace vx
