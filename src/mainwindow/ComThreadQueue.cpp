/*
 * Adapts the main window's queue interface to the protocol thread object FThread. Most calls pass
 * straight on to the method of the same name, and their results come back unchanged. The rest read
 * or set the thread's public fields directly: its state, family, save flags and debug report
 * request. No state is kept here, so what a call does depends on the thread at that moment.
 */
#include "mainwindow/ComThreadQueue.h"

namespace vx {

void TComThreadQueue::QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width)
{
    FThread.QueueReadRegister(address, reg, replaceRegister, cyclic, width);
}

void TComThreadQueue::QueueWriteRegister(int address, int reg, int value, int width)
{
    FThread.QueueWriteRegister(address, reg, value, width);
}

void TComThreadQueue::QueueWriteModuleRegister(int address, std::uint32_t moduleId, int value, int width)
{
    // The cast keeps the 32 bits of the id, so 0xFFFFFFFF is passed on as -1.
    FThread.QueueWriteModuleRegister(address, static_cast<int>(moduleId), value, width);
}

void TComThreadQueue::QueueReadRegisterImage(int pages, int width)
{
    FThread.QueueReadRegisterImage(pages, width);
}

void TComThreadQueue::QueueEndRegisterImage()
{
    FThread.QueueEndRegisterImage();
}

void TComThreadQueue::QueueZekUpload()
{
    FThread.QueueZekUpload();
}

void TComThreadQueue::QueueEZekUpload()
{
    FThread.QueueEZekUpload();
}

bool TComThreadQueue::IsQueueEmpty() const
{
    return FThread.IsQueueEmpty();
}

void TComThreadQueue::ResetPollList()
{
    FThread.ResetPollList();
}

bool TComThreadQueue::Pause(bool stopFrame)
{
    return FThread.Pause(stopFrame);
}

bool TComThreadQueue::Resume(bool sync)
{
    return FThread.Resume(sync);
}

// Needs both a connected motor and a state in which the queue runs; TakesWrites alone asks only
// for the second.
bool TComThreadQueue::LinkRunning() const
{
    return FThread.MotorConnected() && TakesWrites();
}

bool TComThreadQueue::TakesWrites() const
{
    // Read once, so both comparisons see the same state even if it changes in between.
    const int state = FThread.FState;
    return state == csRunQueue || state == csReconnect;
}

void TComThreadQueue::SetFamily(int family)
{
    // Both fields take the same value, so the family looked for and the family served agree.
    FThread.FFamily = family;
    FThread.FIdentFamily = family;
}

bool TComThreadQueue::AbsEncoder() const
{
    return FThread.FAbsEncoder;
}

void TComThreadQueue::ClearUnlockCancelled()
{
    FThread.FUnlockCancelled = false;
}

// The two flags move in opposite directions: true sets FModified and clears FAskedSave, which lets
// the question about saving come up again; false does the reverse.
void TComThreadQueue::SetModified(bool modified)
{
    FThread.FModified = modified;
    FThread.FAskedSave = !modified;
}

void TComThreadQueue::QueueCommand(int address, int code)
{
    FThread.QueueCommand(address, code);
}

void TComThreadQueue::QueueEthernetSaveInFlash()
{
    FThread.QueueEthernetSaveInFlash();
}

void TComThreadQueue::QueueEthernetReset()
{
    FThread.QueueEthernetReset();
}

void TComThreadQueue::QueueZekCommand(int subCommand, int first, int second)
{
    FThread.QueueZekCommand(subCommand, first, second);
}

void TComThreadQueue::QueueEZekCommand(int subCommand, int first, int second)
{
    FThread.QueueEZekCommand(subCommand, first, second);
}

void TComThreadQueue::QueueZekDownload(const std::string& image)
{
    FThread.QueueZekDownload(image);
}

void TComThreadQueue::QueueEZekDownload(const std::string& image)
{
    FThread.QueueEZekDownload(image);
}

void TComThreadQueue::RequestDebugReport()
{
    // Only raises a flag and queues no request, so repeated calls before the thread looks at it
    // merge into one.
    FThread.FDebugReport = true;
}

void TComThreadQueue::RequestDebugReport(const TDebugReportTexts& texts)
{
    FThread.RequestDebugReport(texts);
}

void TComThreadQueue::SetEthernetSetupBlock(const std::array<std::uint8_t, 148>& block)
{
    // The interface uses a plain array of 148 bytes; the thread takes its own block type, so the
    // bytes are wrapped unchanged and in the same order.
    EthernetSetupBlock copy;
    copy.Bytes = block;
    FThread.SetEthernetSetupBlock(copy);
}

void TComThreadQueue::QueueEthernetSetupWrite() { FThread.QueueEthernetSetupWrite(); }
void TComThreadQueue::QueueEthernetApply() { FThread.QueueEthernetApply(); }
void TComThreadQueue::QueueDeviceNetSetup(int baudIndex, int nodeId) { FThread.QueueDeviceNetSetup(baudIndex, nodeId); }
void TComThreadQueue::QueueRawModuleWrite(const std::vector<std::uint8_t>& block)
{
    // Passes a pointer and a length. For an empty block the length is 0 and the pointer may be
    // null.
    FThread.QueueRawModuleWrite(block.data(), static_cast<int>(block.size()));
}

} // namespace vx
