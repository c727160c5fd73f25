#pragma once
// What the main window asks of the protocol thread: its queue operations and the few flags it
// reads and sets. The protocol thread implements it; until a session runs, TNoLinkQueue stands
// in and answers every write at once with the written value, as the thread does while no motor
// is connected.
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vx {

struct TDebugReportTexts;

class IComQueue {
public:
    virtual ~IComQueue() = default;

    virtual void QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width) = 0;
    virtual void QueueWriteRegister(int address, int reg, int value, int width) = 0;
    virtual void QueueWriteModuleRegister(int address, std::uint32_t moduleId, int value, int width) = 0;
    virtual void QueueReadRegisterImage(int pages, int width) = 0;
    virtual void QueueEndRegisterImage() = 0;
    virtual void QueueZekUpload() = 0;
    virtual void QueueEZekUpload() = 0;
    virtual bool IsQueueEmpty() const = 0;
    virtual void ResetPollList() = 0;
    // As ComThread's: every Pause has its Resume, whatever it returned; pauses nest. Pause is
    // true once the link is idle and the port the caller's; Resume (true) is false past its bound,
    // when the worker finishes the resume on its own and the window shows the link lost (the
    // pause reported it) until the motor is identified again.
    virtual bool Pause(bool stopFrame) = 0;
    virtual bool Resume(bool sync) = 0;

    // The family the thread identifies and serves (its FFamily and FIdentFamily).
    virtual void SetFamily(int family) = 0;
    virtual bool AbsEncoder() const = 0;
    virtual void ClearUnlockCancelled() = 0;
    // The setup changed (true) or was saved (false); the thread asks about saving only while
    // it is set.
    virtual void SetModified(bool modified) = 0;

    // Motor commands (the TComCommand codes), the Ethernet module's save and reset, the debug
    // report at the thread's next pass. Dropped where no thread runs.
    virtual void QueueCommand(int address, int code) {}
    virtual void QueueEthernetSaveInFlash() {}
    virtual void QueueEthernetReset() {}
    virtual void RequestDebugReport() {}
    // The debug report with the window's texts (the Ethernet page, version, status, hint).
    virtual void RequestDebugReport(const TDebugReportTexts& texts) { RequestDebugReport(); }
    // "Apply and save": a copy of the module's settings block (the module's layout, most
    // significant byte first) for the setup write, the write itself, then the apply command.
    virtual void SetEthernetSetupBlock(const std::array<std::uint8_t, 148>& block) {}
    virtual void QueueEthernetSetupWrite() {}
    virtual void QueueEthernetApply() {}
    // Program-module commands and image downloads, by the older path (the output command goes
    // only that way) and by the eZek one.
    virtual void QueueZekCommand(int subCommand, int first, int second) {}
    virtual void QueueEZekCommand(int subCommand, int first, int second) {}
    virtual void QueueZekDownload(const std::string& image) {}
    virtual void QueueEZekDownload(const std::string& image) {}
    // The DeviceNet module's baud code and node id; a raw block for the fieldbus module.
    virtual void QueueDeviceNetSetup(int baudIndex, int nodeId) {}
    virtual void QueueRawModuleWrite(const std::vector<std::uint8_t>& block) {}
    // After a firmware update: the Ethernet module is to be reset to its factory settings.
    virtual void SetModuleResetPending(bool pending) {}
    // The write progress counts the writes queued from the reset on, under that caption.
    virtual void ResetWriteProgress() {}
    virtual void SetWriteProgressText(const std::string& text) {}
    // What a batch of writes can rely on: the free entries of the request ring (no ring limits
    // nothing), the register writes the motor acknowledged so far, and whether a motor is
    // connected and its requests run.
    virtual int FreeRequestSlots() const { return std::numeric_limits<int>::max(); }
    virtual std::uint32_t WritesCompleted() const { return 0; }
    virtual bool LinkRunning() const { return false; }
    // Writes queued now go to a motor: the thread runs its queue, though the window may not
    // know the motor yet.
    virtual bool TakesWrites() const { return false; }
};

// No protocol thread: writes come back at once as WM_VX_REGVALUE to the window, the rest
// is dropped.
class TNoLinkQueue : public IComQueue {
public:
    explicit TNoLinkQueue(WindowId window) : FWindow(window) {}

    void QueueReadRegister(int, int, int, bool, int) override {}
    void QueueWriteRegister(int address, int reg, int value, int width) override;
    void QueueWriteModuleRegister(int, std::uint32_t, int, int) override {}
    void QueueReadRegisterImage(int, int) override {}
    void QueueEndRegisterImage() override {}
    void QueueZekUpload() override {}
    void QueueEZekUpload() override {}
    bool IsQueueEmpty() const override { return true; }
    void ResetPollList() override {}
    bool Pause(bool) override { return true; }
    bool Resume(bool) override { return true; }
    void SetFamily(int) override {}
    bool AbsEncoder() const override { return false; }
    void ClearUnlockCancelled() override {}
    void SetModified(bool) override {}

private:
    WindowId FWindow;
};

// A pause held for a scope: the resume runs on every way out (a cancelled dialog, an error, an
// exception), unless the holder keeps the link paused for a later resume.
class TLinkPause {
public:
    TLinkPause(IComQueue& queue, bool stopFrame, bool syncOnResume = false)
        : FQueue(queue), FSync(syncOnResume), FIdle(queue.Pause(stopFrame))
    {
    }
    ~TLinkPause()
    {
        if (FHeld)
            FQueue.Resume(FSync);
    }
    TLinkPause(const TLinkPause&) = delete;
    TLinkPause& operator=(const TLinkPause&) = delete;

    // True when the link is idle and the port is the caller's.
    bool Idle() const { return FIdle; }
    // The resume now; false when a resume with sync passed its bound.
    bool Resume()
    {
        if (!FHeld)
            return true;
        FHeld = false;
        return FQueue.Resume(FSync);
    }
    // The link stays paused past the scope; whoever resumes it later owns that resume.
    void Keep() { FHeld = false; }

private:
    IComQueue& FQueue;
    bool FSync;
    bool FIdle;
    bool FHeld = true;
};

} // namespace vx
