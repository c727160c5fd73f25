// The filter selector and the analogue input filter dialog, made and plugged into the main window.
#pragma once

#include "filters/AnalogFilters.h"
#include "filters/FilterSelector.h"

#include <memory>

namespace vx {

class TfrmVeltrix;
struct TSessionPeers;

struct TFilterWindows {
    std::unique_ptr<TformFilterSelector> Selector;
    std::unique_ptr<TformAnalogFilters> AnalogFilters;

    // Creates both, sets the window's hooks to them and names them in peers. The window's
    // dialog texts gain the selector's after those registered before.
    static TFilterWindows Attach(TfrmVeltrix& mainWindow, TSessionPeers& peers);
};

} // namespace vx
