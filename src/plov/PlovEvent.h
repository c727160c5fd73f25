#pragma once
// What the program editor reports to the main window, and the program commands of its menus.
#include <functional>

namespace vx {

enum TPlovEvent : int {
    peTransfer = 0,
    peStart = 1,
    peStop = 2,
    pePause = 3,
    peSingleStep = 4,
    peContinue = 5,
    peUpload = 6,
    peProgramChanged = 8,
    peStopped = 9,
    peTransferLoaded = 10,
    peShowProgramSheet = 11,
};

// The event and its two arguments.
using TPlovEventSink = std::function<void(TPlovEvent event, int a, int b)>;

enum TPlovProgramCommand : int {
    pcNew = 0,
    pcSetup = 1,
    pcLoadImage = 2,
    pcInfo = 3,
    pcPrint = 4,
    pcClear = 5,
};

} // namespace vx
