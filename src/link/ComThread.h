#pragma once
// ComThread: the protocol thread that owns the session's port and serialises all traffic with
// the motor: connect and identification, the one-shot request ring, the cyclic poll list,
// register waiters, the register image, and every report to the owner window as a message.
//
// Threading contract:
// - The worker (Execute and every Do*/Poll* job) is the only user of FSerCom while it runs.
//   The caller's (GUI) thread uses the port only between Pause and Resume, which run in the
//   caller's thread and keep its event loop alive through the process-messages hook; the
//   worker carries out the reopen and sync of a resume with sync. While paused the worker
//   runs no step but the close and holds the link requests.
// - Queue operations may be called from any producer thread (the GUI thread, TTestThread):
//   producers are serialised by the producer lock; an entry becomes visible to the worker only
//   when the tail is published (release) after the entry is complete. The worker alone advances
//   the head; its discard of the ring takes the producer lock.
// - Poll-list changes and the worker's choice of a poll entry take the poll-list lock; the
//   worker runs a copy of the entry.
// - Waiters are appended under the producer lock and never removed; the worker stores a value
//   and then sets the waiter's event.
// - The flags and values others set directly are atomic; the IP host and TCP port texts have
//   setters with a lock.
// - Every wait of the worker ends on Terminate, so a bounded WaitForExit ends the thread. When
//   it does not, WaitForExit returns false, kills nothing, and the owner keeps the object alive.
// - Messages are posted to the owner; WM_VX_CONNECTSTATE (cnConnected) is sent.
#include "link/EthernetSetupBlock.h"
#include "link/MotorFraming.h"
#include "link/ProgramModuleReply.h"
#include "link/SampleSetup.h"
#include "link/SerCom.h"
#include "platform/Events.h"
#include "platform/Messages.h"
#include "platform/Worker.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

namespace vx {

enum TComState : int {
    csRunQueue = 1,
    csConnect = 2,
    csReconnect = 3,
    csIdle = 4,
    csWaitReset = 5,
    csWaitUser = 6,
    csDebugReport = 7,
    csClosePort = 8,
};

enum TComCommand : int {
    ccEnterSafeMode = 84,
    ccSync = 85,
    ccSaveInFlash = 86,
    ccResetMotor = 87,
    ccLoadDefaults = 256,
};

enum TComOption : int {
    coUseTimeoutMultiplier = 1 << 0,
    coWlanTcp = 1 << 1,
};

// A thread that waits for a register value: the worker stores every read of Register into
// Value, with the count of register writes completed before that read, and then sets Event.
// Owned by the registering thread.
struct TRegWaiter {
    TEvent* Event = nullptr;
    int Register = 0;
    std::atomic<int> Value{0};
    std::atomic<std::uint32_t> WritesBefore{0};
};

class ComThread;

// The payload of WM_VX_MODULEINFO: a copy of the thread's module info blocks, so that the
// handler reads them unchanged. wParam points to Info, lParam to Ethernet.
struct TModuleInfoBlocks {
    std::array<std::uint8_t, 102> Info{};
    std::array<std::uint8_t, 148> Ethernet{};
};

// One entry of the request ring or the poll list: the job and its argument area.
struct TComRequest {
    static constexpr int ArgCount = 28;
    // ArgBatch: of a write, the write-progress batch it was queued in.
    enum TArg { ArgWindow = 0, ArgAddress = 1, ArgCode = 1, ArgRegister = 2, ArgWidth = 3, ArgValue = 4, ArgBatch = 5 };
    using TJob = void (ComThread::*)(const TComRequest&);
    TJob Job = nullptr;
    std::array<int, ArgCount> Args{};
    // The record a module, scope or program job works on (the caller's, kept alive by it).
    void* Object = nullptr;
    // Bytes the request owns: a download image, a raw module block.
    std::shared_ptr<const std::vector<std::uint8_t>> Data;
};

// A status record that the worker fills only while Busy is clear and then posts; the
// handler clears Busy once it has read the bytes.
template <std::size_t N>
struct TModuleStatusRecord {
    std::array<std::uint8_t, N> Bytes{};
    std::atomic<bool> Busy{false};
};
using ProfibusStatusRecord = TModuleStatusRecord<15>;
using RidaDidStatusRecord = TModuleStatusRecord<8>;

// What the debug report copies of the main window, taken on the GUI thread.
struct TDebugReportTexts {
    std::string ProgramVersion;
    // The Ethernet page.
    std::string ModuleFirmware, ModuleHardware, ModuleHardwareAddress, ModuleSerial;
    std::string IpAddress, SubnetMask, Gateway;
    bool Dhcp = false;
    std::array<std::string, 8> CyclicInputs, CyclicOutputs;
    int ErrorHandlingIndex = 0;
    std::string StationAlias, PollDivider, ModbusTimeoutDivider;
    bool PowerupBlank = false, MirrorRegisters = false, Dsp402 = false, EightCyclicWords = false, EZekIo = false;
    // The status bar's panel 1 and the motor picture's hint.
    std::string StatusBarText, MotorInfoText;
};

// What a poll-list entry is, for diagnostics and tests.
struct TPollEntryInfo {
    bool RegisterRead = false;
    int Register = 0;
    int Width = 0;
};

class ComThread : public TWorker {
public:
    static constexpr int RingSize = 600;
    static constexpr int PollSize = 600;
    static constexpr int MaxWaiters = 10;
    static constexpr int IpLinkAddress = 502;
    static constexpr int ModuleInfoSize = 102;
    static constexpr int EthernetInfoSize = 148;
    static constexpr int ImageSize = 1024;
    static constexpr int IdleMs = 500;
    static constexpr int WaitUserMs = 50;
    static constexpr int WaitResetMs = 6000;
    static constexpr int ExitPollMs = 20;
    static constexpr int ModuleRetryGapMs = 2000;
    static constexpr int NothingToDoWaitMs = 20;
    // The module wake after a reset (SendPostResetCommand): its waits and register writes.
    static constexpr int PostResetWaitMs = 1500;
    static constexpr int Rs485WakeWaitMs = 2000;
    static constexpr int ModuleWriteAttempts = 10;
    static constexpr int ModuleWakeWrites = 2;
    // Bounds of the command repetitions that otherwise end only with the motor's silence.
    static constexpr int SafeModeLimitMs = 5000;
    static constexpr int RestartRepeatLimit = 50;

    // Runs the caller's event loop once while Pause or Resume waits.
    using TProcessMessages = std::function<void()>;

    // Created suspended (Start runs it); the port is COM2 at 19200 baud until a link request.
    ComThread(WindowId owner, int comOptions, TProcessMessages processMessages = {});
    ~ComThread() override;

    // One change of the link as the window makes it: the settings given, taken by the worker
    // together and at once (an idle wait ends for it). Returns the change's number for
    // LinkChangeDone.
    struct TLinkChange {
        // Empty: the link keeps what it has.
        std::optional<std::string> Host{};
        std::optional<std::string> TcpPort{};
        std::optional<int> Address{};
        std::optional<int> Port{};
        int Baud = 0;
        bool Reopen = false;
    };
    unsigned ChangeLink(const TLinkChange& change);
    // The worker has carried out this change or a later one (the port opened or failed).
    bool LinkChangeDone(unsigned change) const { return FLinkChangesDone.load() >= change; }

    // Link requests, applied by the worker at the end of its next pass.
    void SetPortAndBaud(int port, int baud);
    // 502 selects the IP link to the host; any other value the COM port and that motor address.
    void SetAddress(int address);
    void SetHost(const std::string& host);
    std::string Host() const;
    void SetTcpPort(const std::string& port);

    // Hand the motor to a modal tool and take it back; caller's thread.
    //
    // Every Pause is paired with one Resume, whatever Pause returned, on every path (use
    // TLinkPause where the caller can leave early). Pauses nest: a Pause asked while one is in
    // force (by a handler that the outer pause's wait runs, or by a nested call) only counts;
    // the link stays paused until the outermost Resume, an inner Resume neither reopens nor
    // reconnects, and the outermost one does the whole resume below.
    //
    // Pause asks the worker to send the stop frame (when asked) and close the port, and runs
    // the caller's event loop until the worker is idle: true then. It waits as long as the
    // worker's current job runs (a sampling that waits for its trigger waits on, abortable
    // from the event loop); it returns false at once when the link can no longer become idle
    // under it: the link was resumed under the pause, the port did not close, or the worker
    // waits in a SendMessage whose handler the calling thread runs below the pause (the
    // worker's sends to the owner: the connect state at the connect, the program module's
    // records, the module information). With false the caller must not use the port; it
    // reports the failure and still resumes.
    // While paused the worker leaves the port alone and holds link requests until the resume.
    //
    // The outermost Resume (true) has the worker reopen the port and synchronise while the
    // caller's event loop runs, and waits at most ResumeBoundMs and one idle pass: false past
    // that bound (the worker then finishes the resume on its own). Resume (false) only
    // reopens, in the caller's thread, without waiting; after a pause that never got the link
    // idle it leaves the port to the worker, which closes it and then reopens. Either way the
    // worker then identifies the motor again.
    bool Pause(bool stopFrame);
    bool Resume(bool sync);
    bool Paused() const { return FPaused.load(); }
    // The longest a resume with sync takes under the time-out settings: eleven sync attempts
    // and the module wake's twenty register write attempts, each one reply time-out, and the
    // fixed waits between them.
    int ResumeBoundMs() const;
    void SetProcessMessages(TProcessMessages processMessages);
    // After Terminate: true once the body has ended within timeoutMs (checked every 20 ms).
    bool WaitForExit(int timeoutMs);
    // True when a pass ended since the previous call.
    bool IsAlive();

    // Queue operations; any producer thread.
    // A register outside 0 to 255 is no motor register (the frame carries one byte): it is
    // refused (false) and nothing goes to the motor. A write while no motor runs is echoed.
    bool QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width);
    bool QueueWriteRegister(int address, int reg, int value, int width);
    void QueueCommand(int address, int code);
    void QueueReadRegisterImage(int pages, int width);
    void QueueEndRegisterImage();
    bool IsQueueEmpty() const;
    int PendingRequests() const;
    void ResetPollList();
    std::vector<TPollEntryInfo> PollList() const;
    void AddWaiter(TRegWaiter* waiter);
    void ResetWriteProgress();
    void SetWriteProgressText(const std::string& text);

    // Immediate exchanges, on the thread that owns the port.
    int ReadRegisterNow(int reg, bool width32);
    // True when the motor acknowledged the write.
    bool WriteRegisterNow(int reg, int value, bool width32);
    bool IsProtectedStepper();
    bool IsProtectedServo();
    // Caller's thread, between Pause and Resume: one register read; nothing when it failed.
    std::optional<int> ReadRegisterPaused(int reg, bool width32);
    void ReadModuleInfoBlock();
    // Up to ModuleWriteAttempts attempts; true when one was acknowledged.
    bool WriteModuleRegister(std::uint32_t id, int value);

    // Module registers and configuration (ComThreadModuleJobs.cpp). Module register n is the
    // id n << 16; the queue operations may throw the full ring's int 1.
    void QueueWriteModuleRegister(int address, int id, int value, int width);
    // The 512-byte RidaDID format image; bytes 507 and 508 are written by the job.
    void QueueFormatDownload(std::uint8_t* formatImage, bool zeroSearchAtPowerUp, int moduleAddress);
    void QueueModuleCommand(int code);
    void QueueDeviceNetSetup(int baudIndex, int nodeId);
    // At most RawModuleWriteMax bytes; a longer block is refused (false).
    bool QueueRawModuleWrite(const void* block, int length);
    // A copy for the next setup write: what the window changes later is not written.
    void SetEthernetSetupBlock(const EthernetSetupBlock& block);
    void QueueEthernetSetupWrite();
    void QueueEthernetApply();
    void QueueEthernetReset();
    void QueueEthernetSaveInFlash();
    // One read; a failure throws, as every reply failure does.
    int ReadModuleRegister(std::uint32_t id);
    // The module type as the worker knows it (first byte of the module info block). Other
    // threads read it, so the worker sets it only through SetModuleType.
    int ModuleType() const;
    void SetModuleType(std::uint8_t type);

    // Program module (ComThreadProgram.cpp).
    void QueueZekCommand(int subCommand, int first, int second);
    void QueueZekDownload(const std::string& image);
    void QueueZekUpload();
    void QueueEZekCommand(int subCommand, int first, int second);
    void QueueEZekDownload(const std::string& image);
    void QueueEZekUpload();

    // Program password (ComThreadPassword.cpp); caller's thread, between Pause and Resume.
    // True when every frame of the exchange was answered.
    bool SetPassword(const std::string& password);
    bool SendPassword(int address, int kind, const std::string& password);
    void SetPasswordEZek(const char* text, int length);
    void SendPasswordEZek(const char* text, int length);

    // Scope (ComThreadScope.cpp). QueueSampling refuses (false) a record that cannot be
    // sampled for the family (SampleSetupFault); both refuse while the link does not run.
    // Each clears the abort flag as it queues, so an Abort pressed while the job waits in the
    // ring stands.
    bool QueueSampling(WindowId scopeWindow, SSampleSetup* setup);
    bool QueueScopeUpload(WindowId scopeWindow, TSampleSet* set);
    void AbortSampling();

    // Debug report (ComThreadDebugReport.cpp): the texts, then FDebugReport.
    void RequestDebugReport(const TDebugReportTexts& texts);

    TSerCom& Port() { return FSerCom; }
    int ErrorCount() const { return FErrorCount.load(); }
    // Register writes the motor acknowledged so far; a waiter value read after a given write
    // carries a larger count than the one taken before that write was queued.
    std::uint32_t WritesCompleted() const { return FWritesCompleted.load(); }
    bool MotorConnected() const { return FMotorConnected.load(); }
    bool Exited() const { return FExited.load(); }
    int Address() const { return FAddress.load(); }

    // Set directly by the owner and by other jobs.
    std::atomic<int> FState{csIdle};
    std::atomic<bool> FReopen{false};
    // Link requests carried out (the port opened or failed and FState set since): a caller that
    // waits for its request watches this change, as FReopen clears before the open.
    std::atomic<unsigned> FLinkRequestsDone{0};
    std::atomic<unsigned> FLinkChangesDone{0};
    std::atomic<bool> FClosePort{false};
    std::atomic<bool> FStopFrame{false};
    std::atomic<bool> FDebugReport{false};
    std::atomic<bool> FModified{false};
    std::atomic<bool> FAskedSave{false};
    std::atomic<bool> FModuleResetPending{false};
    std::atomic<bool> FProfibusPolling{false};
    std::atomic<bool> FUseTcp{false};
    std::atomic<bool> FProgramProtected{false};
    std::atomic<bool> FAbsEncoder{false};
    std::atomic<int> FConnectFailures{0};
    std::atomic<int> FFamily{0};
    std::atomic<int> FIdentFamily{0};
    // The family the last identification decoded, the motor type of a stepper included; -1 before
    // the first. Only the identification writes it (FIdentFamily also follows the window's family).
    std::atomic<int> FIdentifiedFamily{-1};
    std::atomic<int> FTimeoutMultiplier{1};
    std::atomic<int> FReconnectAttempts{0};
    std::atomic<int> FModuleRetries{0};
    std::atomic<int> FFirmwareVersion{0};
    std::atomic<bool> FPasswordAccepted{false};
    std::atomic<bool> FUnlockCancelled{false};
    // Set by the caller that has just told the user of the motor's boot loader: the resume that
    // ends its pause does not announce the same boot loader again (only a motor found or a new
    // link does).
    std::atomic<bool> FBootStateToldOnResume{false};
    std::atomic<bool> FAbortSampling{false};
    // Sampling jobs are numbered as they are queued; the worker keeps the number of the last
    // one it began, so that a failed one is not run again after the reconnect.
    std::atomic<int> FSamplingSerial{0};
    int FLastSamplingBegun = 0;  // worker only
    // The records the module polls pass by address; the handlers clear Busy.
    ProfibusStatusRecord FProfibusStatus;
    RidaDidStatusRecord FRidaDidStatus;

    static constexpr int RawModuleWriteMax = 104;
    static constexpr int ProfibusTimeoutsExempt = 3;
    static constexpr int InfoBlockDeadlineMs = 5000;

protected:
    void Execute() override;

private:
    friend struct ComThreadProbe;

    // Run loop (ComThread.cpp)
    void RunStep();
    void EndOfPass();
    void ApplyLinkRequest();
    // The requested link as one change saw it.
    struct TLinkRequest {
        bool AddressChanged = false;
        bool Ip = false;
        bool Reopen = false;
        int Address = 0;
        int Port = 0;
        int Baud = 0;
        std::string Host;
        unsigned Change = 0;
    };
    TLinkRequest TakeLinkRequest() const;
    bool LinkRequestPending() const { return FReopen || FAddressChanged; }
    // Runs clear unless a later change came while this one was carried out.
    template <typename TClear>
    void SettleLinkRequest(const TLinkRequest& request, TClear clear)
    {
        std::lock_guard lock(FSettingsMutex);
        if (FLinkChangesMade == request.Change)
            clear();
    }
    // Caller holds FSettingsMutex.
    void RecordAddress(int address);
    void DoClosePort();
    void SendStopFrame();
    void RunQueue();
    bool RetryModuleIdentification();
    void HandleJobFailure(std::exception_ptr failure);
    void CountError();
    void DoReconnect();
    void ProcessMessagesOnce();
    void WaitInCaller(int ms);
    bool HoldWhilePaused();
    bool AwaitIdle();
    bool WorkerRuns() const;
    void RunResume(bool sync);
    void SyncAfterResume();
    // One reply time-out of the port under the time-out settings.
    int SyncReplyWaitMs() const;
    void Post(std::uint32_t code, std::intptr_t wParam, std::intptr_t lParam);
    void PostLink(int code, std::intptr_t lParam);
    void LinkLost(std::intptr_t lParam);

    // Ring, poll list, waiters (ComThreadQueue.cpp)
    bool RingFull() const;
    void Enqueue(TComRequest::TJob job, std::initializer_list<std::pair<int, int>> args);
    void CommitRequest();
    void DiscardRing();
    bool TakeRequest(TComRequest& request, bool& fromRing);
    void RequestDone(bool fromRing);
    void ServeWaiters(int reg, int value);

    // Connect and identification (ComThreadConnect.cpp)
    void DoConnect();
    void ConnectFailed();
    std::uint32_t ReadIdentityWord();
    void IdentifyModule(std::uint32_t identity, int family);
    int DecodeFamily(std::uint32_t& identity);
    void PostModuleInfo();
    int ReadIdentifyRegister(int reg);
    int ReadMotorType();
    int ReadFirmwareWord();
    int ReadModuleId();
    int ReadModuleId168();
    void ReadModuleStatusInfo();
    void DoReadEncoderRange();
    void DoWaitAfterReset();
    bool AwaitMotorAfterReset(std::uint64_t start);
    void ReidentifyModule();
    void EnterWaitReset();
    void SendPostResetCommand();
    bool IsProtected(int reg, std::uint32_t bit);
    void SendModuleFrame(int command, int parameter);

    // Register jobs and commands (ComThreadRegisters.cpp)
    void ReceiveReadReplyStart();
    void DoReadRegister(const TComRequest& request);
    void DoWriteRegister(const TComRequest& request);
    void DoCommand(const TComRequest& request);
    void SaveInFlash();
    void ResetMotor();
    void EnterSafeMode();
    void Sync();
    void LoadDefaults();
    void RepeatUntilSilent(int command, bool stopOnTerminate);
    void AfterRestartCommand();
    int ReadRegisterExchange(int reg, int widthBytes);

    // Register image (ComThreadImage.cpp)
    void DoReadRegisterImage(const TComRequest& request);
    void DoEndRegisterImage(const TComRequest& request);
    void ReadImagePage(int page, int pages, int width);
    void ClearImage();
    bool ImageValue(int reg, int widthBytes, int& value) const;

    // Fitted-module polls of the standard poll list (ComThreadModules.cpp)
    void PollProfibusStatus(const TComRequest& request);
    void PollRidaDidStatus(const TComRequest& request);
    void PollCanOpenText(const TComRequest& request);
    void DoZekCommand(const TComRequest& request);
    void DoEZekCommand(const TComRequest& request);
    void PollFieldbusText(const TComRequest& request);
    void PollFieldbusStatus(const TComRequest& request);
    void PollEthernetText(const TComRequest& request);
    void PollEthernetStatus(const TComRequest& request);
    void PollEthernetAddress(const TComRequest& request);
    void PollFieldbusTextOrStatus(int command, std::uint32_t message, bool terminate);
    int SendHeapReply(int command, int parameter, std::uint32_t message, bool terminate);

    // Module jobs (ComThreadModuleJobs.cpp)
    bool EnqueueRequest(TComRequest request, bool stateChecked);
    void DoWriteModuleRegister(const TComRequest& request);
    void DoFormatDownload(const TComRequest& request);
    void DoModuleCommand(const TComRequest& request);
    void WaitForModuleEeprom();
    bool DoReadModuleStatus();
    void DoDeviceNetSetup(const TComRequest& request);
    void DoRawModuleWrite(const TComRequest& request);
    void DoEthernetSetupWrite(const TComRequest& request);
    void DoEthernetApply(const TComRequest& request);
    void DoEthernetReset(const TComRequest& request);
    void DoEthernetSaveInFlash(const TComRequest& request);
    void SendFrame(int command, std::initializer_list<int> params);
    void SendFrameBytes(int command, const std::vector<std::uint8_t>& params);
    // Counts a write of the batch it was queued in and posts the batch's progress once the batch
    // is closed (SetWriteProgressText).
    void CountWriteDone(const TComRequest& request);

    // Program module (ComThreadProgram.cpp)
    bool EZekAllowedOverIp() const;
    void SendProgramCommand(int command, int subCommand, int first, int second);
    void QueueProgramCommand(TComRequest::TJob job, int subCommand, int first, int second);
    void QueueProgramDownload(TComRequest::TJob job, const std::string& image);
    void SendProgramBlock(int command, int number, const std::uint8_t* bytes, int size);
    void PostDownloadFinished();
    void DoZekDownload(const TComRequest& request);
    void DoEZekDownload(const TComRequest& request);
    void DownloadBlocks(int command, const std::vector<std::uint8_t>& image, bool padLast);
    void DoZekDownloadVerified(const TComRequest& request);
    void DoZekUpload(const TComRequest& request);
    void DoEZekUpload(const TComRequest& request);
    void Upload(bool ezek);
    void ReadProgramMemory(std::uint8_t* dest, int address, int count);
    void ReadProgramMemoryEZek(std::uint8_t* dest, int address, int count);
    void ReadMemory(int command, std::uint8_t* dest, int address, int count);
    struct THighSpeed {
        int PortBaud = 0;
        bool RegisterRead = false;
        int Register146 = 0;
        bool On = false;
    };
    THighSpeed HighSpeedOn();
    void HighSpeedOff(const THighSpeed& state);
    void PostProgramReply(const ProgramModuleReply& reply);
    void PostProgress(int percent, int caption);

    // Password (ComThreadPassword.cpp)
    void PasswordEZek(int subCommand, const char* text, int length);
    void WriteCommandRegister(int value);

    // Scope (ComThreadScope.cpp)
    void DoSampling(const TComRequest& request);
    bool RunTrigger(WindowId scope, SSampleSetup& setup);
    void PreTriggerStep(WindowId scope, const SSampleSetup& setup);
    bool WaitRegisterCondition(const SSampleSetup& setup);
    bool WaitBitCondition(const SSampleSetup& setup);
    void StartSampling(SSampleSetup& setup);
    void SampleSleep(int ms);
    void DoScopeUpload(const TComRequest& request);
    // The last message of a scope job that the ring drops without running it.
    static void PostDiscardedScopeJob(const TComRequest& request);
    void ReadSetValues(TSampleSet& set);
    int UploadBlocks(TSampleSet& set);
    long long UploadPerSample(TSampleSet& set, int& uploaded);

    // Debug report (ComThreadDebugReport.cpp)
    void DoDebugReport();

    const WindowId FOwner;
    const int FComOptions;
    TSerCom FSerCom;
    TMotorFraming FFraming;
    TEvent FCycleEvent{false};
    // Set by the producers, so that a pass with nothing to run waits instead of spinning.
    TEvent FWorkEvent{false};
    std::mutex FHookMutex;
    TProcessMessages FProcessMessages;

    // Guards the requested link, so that the worker takes a change whole.
    mutable std::mutex FSettingsMutex;
    std::string FHost;
    std::string FTcpPort = "23";
    unsigned FLinkChangesMade = 0;

    std::atomic<int> FAddress{255};
    std::atomic<int> FRequestedAddress{255};
    std::atomic<bool> FRequestedIp{false};
    std::atomic<bool> FAddressChanged{false};
    std::atomic<int> FRequestedPort{2};
    std::atomic<int> FBaud{19200};
    std::atomic<bool> FExited{false};
    // Set by Pause, cleared when the resume has run: the caller owns the port meanwhile.
    std::atomic<bool> FPaused{false};
    std::mutex FPauseMutex;
    // Pauses in force, counted on the caller's thread.
    std::atomic<int> FPauseDepth{0};
    // Set by the close step when the port stayed open; cleared by the outermost pause.
    std::atomic<bool> FCloseFailed{false};
    std::atomic<bool> FResumeRequested{false};
    std::atomic<bool> FResumeSync{false};
    std::atomic<unsigned> FResumesDone{0};
    // Ends the idle step's wait early, so that a resume is taken at once.
    TEvent FIdleWake{false};
    std::atomic<bool> FMotorConnected{false};
    std::atomic<bool> FBootStateArmed{true};
    std::atomic<int> FErrorCount{0};

    // Request ring
    mutable std::mutex FProducerMutex;
    std::array<TComRequest, RingSize> FRing{};
    std::atomic<int> FRingHead{0};
    std::atomic<int> FRingTail{0};

    // Poll list
    mutable std::mutex FPollMutex;
    std::array<TComRequest, PollSize> FPollList{};
    int FPollCount = 0;
    int FPollIndex = 0;

    // Waiters
    std::array<TRegWaiter*, MaxWaiters> FWaiters{};
    std::atomic<int> FWaiterCount{0};

    // Write progress: a batch runs from ResetWriteProgress on; SetWriteProgressText closes it
    // with its total. Writes done before the close count in it too. The mutex makes the count of
    // a write and the close of the batch one step each, so that the end is posted exactly once.
    static constexpr int ProgressCaptionWrites = 87;
    std::mutex FProgressMutex;
    std::atomic<int> FProgressBatch{1};
    bool FBatchEnded = false;
    std::atomic<int> FWritesQueued{0};
    std::atomic<int> FWritesDone{0};
    std::atomic<int> FProgressTotal{0};
    std::atomic<std::uint32_t> FWritesCompleted{0};
    std::string FProgressText;

    // Module, program and scope jobs
    std::mutex FEthernetSetupMutex;
    std::optional<EthernetSetupBlock> FEthernetSetup;
    int FProfibusTimeouts = 0;
    int FUploadFailures = 0;
    std::mutex FReportMutex;
    TDebugReportTexts FReportTexts;

    // Identification, the worker's own
    std::array<std::uint8_t, ModuleInfoSize> FModuleInfo{};
    std::array<std::uint8_t, EthernetInfoSize> FEthernetInfo{};
    std::uint64_t FLastModuleRetry = 0;
    // Failed identifications over IP with the WLAN option; every fourth goes over TCP.
    int FTcpRotation = 0;

    // Register image, the worker's own
    std::array<std::uint8_t, ImageSize> FRegisterImage{};
    std::array<bool, ImageSize> FImageCovered{};
    int FImageWidth = 2;
    bool FImageValid = false;
};

} // namespace vx
