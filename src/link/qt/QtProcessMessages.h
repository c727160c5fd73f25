#pragma once
// The process-messages hook of ComThread for a Qt program: one round of the caller's event
// loop, so that the GUI stays alive (and sent messages are handled) while Pause or Resume wait.
#include "link/ComThread.h"

namespace vx {

// Handles the pending events once and then naps briefly, so that the wait does not spin.
ComThread::TProcessMessages QtProcessMessages();

} // namespace vx
