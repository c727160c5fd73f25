/*
 * Answers a register write by posting its value straight back to the window.
 */
#include "mainwindow/ComQueue.h"

#include "platform/WindowMessages.h"

namespace vx {

void TNoLinkQueue::QueueWriteRegister(int address, int reg, int value, int width)
{
    PostMessage(FWindow, WM_VX_REGVALUE, reg, value);
}

} // namespace vx
