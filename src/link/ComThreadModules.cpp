// ComThread: the fitted-module jobs of the standard poll list. No module job is built yet:
// each returns at once, as it does for a module that is not fitted.
#include "link/ComThread.h"

namespace vx {

void ComThread::PollProfibusStatus(const TComRequest&) {}
void ComThread::PollRidaDidStatus(const TComRequest&) {}
void ComThread::PollCanOpenText(const TComRequest&) {}
void ComThread::DoZekCommand(const TComRequest&) {}
void ComThread::DoEZekCommand(const TComRequest&) {}
void ComThread::PollFieldbusText(const TComRequest&) {}
void ComThread::PollFieldbusStatus(const TComRequest&) {}
void ComThread::PollEthernetText(const TComRequest&) {}
void ComThread::PollEthernetStatus(const TComRequest&) {}
void ComThread::PollEthernetAddress(const TComRequest&) {}

} // namespace vx
