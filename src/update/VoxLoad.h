#pragma once
// The firmware loader thread: writes one firmware container into a motor or an expansion
// module through the device's boot loader. A run is a sequence of attempts over the states of
// its state machine; a failed attempt goes on where the last one failed, since written blocks
// have left the records. Every step is reported to the dialog's window as WM_VX_FWSTATUS, the
// boot loader's version once as WM_VX_FWCURRENTVERSION; exactly one of the statuses 8
// (finished), 9 (failed, lParam the loader kind) and 10 (stopped) ends every run.
//
// Threading: the dialog sets the module type and loads the file before Start; while the
// thread runs, the GUI thread only calls RequestRs485Start, ClearRs485Request and Terminate.
// ErrorLog is read after the run has ended.
#include "platform/Worker.h"
#include "update/VoxLoadCore.h"
#include "update/VoxLoadProtocol.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vx {

namespace LoadText {
constexpr const char* SerialError = "Serial Error: ";
constexpr const char* WrongFirmware = "Error! Wrong firmware selected for the current motortype";
constexpr const char* FlashDefective = "Flash memory defective!\nplease contact Halvex";
constexpr const char* IncompatibleHardware = "Incompatible hardware!";
constexpr const char* TypeNotRecognizable = "Type not recognizable";
constexpr const char* NoFirmware = "No firmware in file";
constexpr const char* CommunicationError = "Communication error";
// Kind 6: the motor's pass-through needs its guard value, a setting without default.
constexpr const char* NoPassThroughGuard = "Pass-through guard not set";
// A failed image build of kind 6: the image's own text, then the load's.
constexpr const char* TextPartBuildError = "Error occured in GetASCIIFile\nFile load error";
constexpr const char* BinaryPartBuildError = "Error occured in GetBinaryFile\nFile load error";
// Every failed monitor command of kind 6 ends the run with one of these.
constexpr const char* FillRefused = "Monitor error: FILL refused";
constexpr const char* DumpRefused = "Monitor error: DUMP refused";
constexpr const char* DumpUnreadable = "Monitor error: DUMP answer unreadable";
constexpr const char* LoadRefused = "Monitor error: LOAD refused";
constexpr const char* AnswerDuringLoad = "Monitor error: answer during LOAD";
constexpr const char* QuestionAfterLoad = "Monitor error: '?' after LOAD";
constexpr const char* EmptyImage = "Monitor error: empty image";
constexpr const char* NotConfirmed = "Monitor error: programming not confirmed";
} // namespace LoadText

// The big-servo and WZ pattern (k of bits 17 to 20) a motor model code requires; -1 for a code
// outside the table.
int RequiredModelPattern(int modelCode);

class TVoxLoad : public TWorker {
public:
    static constexpr int DeviceCodeOfTransferPaths = 80;
    static constexpr const char* YmodemFirmwareName = "dul85.bin";
    static constexpr const char* YmodemSecondImageName = "FPGAimage.bin";

    // port: owned; opened now (a failure shows at the run's first use of it). Without a port
    // the loader only reads containers.
    TVoxLoad(WindowId window, std::unique_ptr<TSerCom> port);
    // Ends a running thread first; deletes the port.
    ~TVoxLoad() override;

    // The module fitted in the motor; before LoadFile.
    void SetModuleType(int moduleType) { FContainer.FModuleType = moduleType; }
    void LoadFile(const std::string& fileName) { FContainer.LoadFile(fileName); }
    TVoxLoadCore& Container() { return FContainer; }

    void ClearRs485Request() { FRs485Request = false; }
    void RequestRs485Start() { FRs485Request = true; }

    // The upper half of the pass-through command words; none where the setting is not given.
    std::optional<std::uint16_t> FPassThroughGuard;

    // Runs the step of the run's state and leaves the next state in it; failures are thrown
    // as in the run. Only while the thread does not run: for tests that look at the port
    // between the steps.
    void RunStep(int& state) { Step(state); }

    // One line per failed attempt of the run.
    std::vector<std::string> ErrorLog() const;
    // The monitor command lines sent again because no accepted echo had come in time.
    int MonitorResends() const { return FMonitorResends; }
    std::uint64_t RunId() const { return FProtocol.RunId(); }
    // The loader's port; only while the thread does not run.
    TSerCom& Port() { return FProtocol.Port(); }

    // A register read of the motor protocol whose reply must name the register asked for.
    // Throws the framing's failures (vx::Exception, TSerErr, ReplyFailure).
    static int MotorReadRegister(TSerCom& port, int address, int reg, bool width32);

protected:
    void Execute() override;

private:
    // Refuses a container that cannot complete before anything is sent; true when refused.
    bool RefuseContainer();
    void Attempt(int& state);
    void Step(int& state);
    void CheckModel();
    void CheckHardwareAndDevice();
    void CheckDeviceCode(int& state);
    [[noreturn]] void Final(const char* text);
    // A failed YMODEM or motor-protocol step: final, as a serial error.
    [[noreturn]] void CommunicationFailure();
    void AddLogLine(const std::string& line);
    // Waits ms; false when the thread is told to stop.
    bool Pause(int ms);
    // Waits ms; a stop ends the step with the port's stop error.
    void PauseOrStop(int ms);
    [[noreturn]] static void Stopped();

    // The pass-through to a module's ROM monitor, loader kind 6: states 7 to 14
    // (VoxLoadPassThrough.cpp), the monitor's commands (VoxLoadMonitor.cpp).
    void MonitorStep(int& state);
    void EnterPassThrough();
    // 0, or -1 when the answer was not all acknowledgement bytes; never fails.
    int WriteModuleCommand(std::uint32_t word);
    void MonitorWake();
    void MonitorSetUp();
    void MonitorParameterBlock();
    void MonitorFinish();
    void MonitorFill(std::uint32_t address, std::uint32_t value);
    std::uint32_t MonitorDump(std::uint32_t address);
    // Loads the text or binary part to address; its size.
    std::uint32_t MonitorLoad(std::uint32_t address, bool textPart);
    // True when the monitor confirmed the programming; without it, ends after its silence.
    bool MonitorCall(std::uint32_t address, std::uint32_t parameterAddress);
    // Build FImage, FImageSize and FImageCrc from the records of type 6 or 7: 0, or -1.
    int GetASCIIFile();
    int GetBinaryFile();
    int BuildImage(int recordType);
    // Sends a FILL or DUMP line until its echo is accepted (three tries); the answer.
    std::string MonitorCommand(const std::string& line, const char* refusal);
    void SendImage();
    void SendText(const std::string& text);
    // What the port holds now, read in parts; at most keep bytes of it are returned.
    std::string ReadWaiting(std::size_t keep);
    // Up to one part of what the port holds now.
    std::string ReadPart();

    // The YMODEM path of the newer boot loaders (VoxLoadYmodem.cpp).
    bool YmodemFirmware();
    bool YmodemSecondImage();
    void StartYmodemFirmware();
    // One batch with one file; size on success, -1 on failure.
    int YmodemSend(const std::uint8_t* data, const std::string& name, int size);
    // The preamble and the pings at the YMODEM boot loader's rates; never fails by itself.
    void PingYmodemBootLoader();
    // The boot command that starts the receiver, then its answers: ACK or 'C' only.
    bool StartReceiver(int command);

    // The module download over the motor protocol, loader kind 8 (VoxLoadMotorPath.cpp).
    // The value of register 1, 0 on failure; a stop ends the rate search with 0.
    int MotorConnect();
    bool MotorDownload();
    void MotorWriteBlocks(const std::uint8_t* data, int length, int blockType);
    // One try of the rate search at that rate; true when the motor acknowledged.
    bool TryMotorConnect(int baud);
    // Sends one block frame and awaits its acknowledgement under the long time-out.
    void MotorWriteBlock(int command, int number, const std::uint8_t* data, int length);

    TVoxLoadCore FContainer;
    TVoxLoadProtocol FProtocol;
    std::atomic<bool> FRs485Request{false};
    mutable std::mutex FLogMutex;
    std::vector<std::string> FErrorLog;

    // The transfer image of kind 6, from its build to the end of its LOAD.
    std::vector<std::uint8_t> FImage;
    std::uint32_t FImageSize = 0;
    std::uint16_t FImageCrc = 0;
    std::uint32_t FBinaryPartSize = 0;
    bool FProgrammingConfirmed = false;
    std::atomic<int> FMonitorResends{0};
};

} // namespace vx
