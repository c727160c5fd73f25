/*
 * Keeps one process-wide atomic flag, so setter and getter need no lock.
 */
#include "link/WlanModeOption.h"

#include <atomic>

namespace vx {

namespace {
std::atomic<bool> gWlanModeChecked{false};
} // namespace

void SetWlanModeChecked(bool checked)
{
    gWlanModeChecked = checked;
}

bool WlanModeChecked()
{
    return gWlanModeChecked.load();
}

} // namespace vx
