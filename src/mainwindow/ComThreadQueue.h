/*
 * Adapts a ComThread to IComQueue, so that window code can queue register traffic without
 * depending on the thread class. The object holds no state of its own beyond the reference, and
 * two adapters on one thread would therefore see the same pending requests and write counts. A
 * caller can ask FreeRequestSlots for room before it queues a longer series of requests.
 */
#pragma once
// The protocol thread as the main window's queue: every operation goes to the session's
// ComThread.
#include "link/ComThread.h"
#include "mainwindow/ComQueue.h"

namespace vx {

class TComThreadQueue : public IComQueue {
public:
    // Keeps a reference and takes no ownership: the thread must outlive this object, and the
    // adapter cannot be pointed at another thread later.
    explicit TComThreadQueue(ComThread& thread) : FThread(thread) {}

    void QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width) override;
    void QueueWriteRegister(int address, int reg, int value, int width) override;
    void QueueWriteModuleRegister(int address, std::uint32_t moduleId, int value, int width) override;
    void QueueReadRegisterImage(int pages, int width) override;
    void QueueEndRegisterImage() override;
    void QueueZekUpload() override;
    void QueueEZekUpload() override;
    bool IsQueueEmpty() const override;
    void ResetPollList() override;
    bool Pause(bool stopFrame) override;
    bool Resume(bool sync) override;
    void SetFamily(int family) override;
    bool AbsEncoder() const override;
    void ClearUnlockCancelled() override;
    void SetModified(bool modified) override;
    void QueueCommand(int address, int code) override;
    void QueueEthernetSaveInFlash() override;
    void QueueEthernetReset() override;
    void RequestDebugReport() override;
    void RequestDebugReport(const TDebugReportTexts& texts) override;
    void SetEthernetSetupBlock(const std::array<std::uint8_t, 148>& block) override;
    void QueueEthernetSetupWrite() override;
    void QueueEthernetApply() override;
    void QueueZekCommand(int subCommand, int first, int second) override;
    void QueueEZekCommand(int subCommand, int first, int second) override;
    void QueueZekDownload(const std::string& image) override;
    void QueueEZekDownload(const std::string& image) override;
    void QueueDeviceNetSetup(int baudIndex, int nodeId) override;
    void QueueRawModuleWrite(const std::vector<std::uint8_t>& block) override;
    // Sets the flag in the thread object directly instead of queueing a request, so it does not
    // wait behind requests that are already pending.
    void SetModuleResetPending(bool pending) override { FThread.FModuleResetPending = pending; }
    void ResetWriteProgress() override { FThread.ResetWriteProgress(); }
    void SetWriteProgressText(const std::string& text) override { FThread.SetWriteProgressText(text); }
    // One slot of the ring is never offered: with nothing pending the result is RingSize - 1, and
    // with RingSize - 1 requests pending it is 0.
    int FreeRequestSlots() const override { return ComThread::RingSize - 1 - FThread.PendingRequests(); }
    std::uint32_t WritesCompleted() const override { return FThread.WritesCompleted(); }
    bool LinkRunning() const override;
    bool TakesWrites() const override;

private:
    ComThread& FThread;
};

} // namespace vx
