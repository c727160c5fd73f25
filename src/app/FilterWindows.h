// The filter selector and the analogue input filter dialog, made and plugged into the main window.
#pragma once

#include "filters/AnalogFilters.h"
#include "filters/FilterSelector.h"

#include <QPointer>

namespace vx {

class TfrmVeltrix;
struct TSessionPeers;

struct TFilterWindows {
    // Owned by the main window, which takes them along when it goes.
    QPointer<TformFilterSelector> Selector;
    QPointer<TformAnalogFilters> AnalogFilters;

    // Creates both as windows of the main window, sets the window's hooks to them and names them
    // in peers; each opens centred on the main window the first time. The window's dialog texts
    // gain the selector's after those registered before.
    static TFilterWindows Attach(TfrmVeltrix& mainWindow, TSessionPeers& peers);
};

} // namespace vx
