/*
 * Runs a firmware load as a chain of numbered states, with retries, on a worker thread. Execute
 * refuses an unsuitable container, then repeats Attempt, which enters the boot loader or picks the
 * starting state and calls Step until the state is finished. Steps do their work through FProtocol
 * and report failure by throwing; Execute logs the message and counts the attempt in
 * FProtocol.FAttempts, the counter that Final and CommunicationFailure raise to its limit to rule
 * out a retry. The log is shared with callers of ErrorLog and guarded by FLogMutex.
 */
#include "update/VoxLoad.h"

#include "platform/Errors.h"
#include "platform/Events.h"
#include "update/BootEntry.h"
#include "update/FirmwareWords.h"
#include "update/BootCommands.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int StatusFinished = 8;
constexpr int StatusFailed = 9;
constexpr int StatusStopped = 10;
using boot::StartCommand;
constexpr int FinishedState = 4;
constexpr int TransferPathState = 16;
constexpr int PassThroughKind = 6;
constexpr int PassThroughState = 7;
constexpr std::uint32_t PatternMarkMask = 0xC000;
constexpr std::uint32_t PatternMark = 0x8000;

bool CarriesPatternMark(std::uint32_t word) { return (word & PatternMarkMask) == PatternMark; }

} // namespace

// The pattern number k a motor model needs, where the family is 6 + 8k; -1 for a code not listed.
// Code 46 gives 8 + 6 / 2 = 11, so family 94.
int RequiredModelPattern(int modelCode)
{
    switch (modelCode) {
    case 12:
    case 13: return 1;
    case 14:
    case 15: return 0;
    case 16:
    case 17: return 5;
    case 18:
    case 22: return 2;
    case 24:
    case 25: return 4;
    default: break;
    }
    // 40, 41 carry 8; each further pair of codes one more, up to 54, 55 with 15.
    if (modelCode >= 40 && modelCode <= 55)
        return 8 + (modelCode - 40) / 2;
    return -1;
}

TVoxLoad::TVoxLoad(WindowId window, std::unique_ptr<TSerCom> port)
    : FProtocol(FContainer, window, [&] {
          if (port) {
              try {
                  port->Open();
              } catch (const TSerErr&) {
                  // Every pass of the boot entry opens it again and reports what fails.
              }
          }
          return std::move(port);
      }())
{
}

TVoxLoad::~TVoxLoad()
{
    // The worker is stopped and waited for while the members that Execute uses still exist.
    Terminate();
    WaitFor(-1);
}

std::vector<std::string> TVoxLoad::ErrorLog() const
{
    std::lock_guard lock(FLogMutex);
    return FErrorLog;
}

void TVoxLoad::AddLogLine(const std::string& line)
{
    std::lock_guard lock(FLogMutex);
    FErrorLog.push_back(line);
}

// Ends the load without a retry: the counter is at its limit before the throw, so the loop in
// Execute stops once the message is logged.
void TVoxLoad::Final(const char* text)
{
    FProtocol.FAttempts = TVoxLoadProtocol::MaxAttempts;
    throw TErr(0, text);
}

bool TVoxLoad::RefuseContainer()
{
    const bool hasHeader = std::any_of(FContainer.FRecords.begin(), FContainer.FRecords.end(),
                                       [](const SFirmwareRecord& r) { return r.Type() == rtHeader; });
    const char* refusal = nullptr;
    if (!hasHeader)
        refusal = LoadText::NoFirmware;
    else if (FContainer.FLoaderKind < 0 || FContainer.FLoaderKind > HighestLoaderKind)
        refusal = LoadText::TypeNotRecognizable;
    else if (FContainer.FLoaderKind == PassThroughKind && !FPassThroughGuard)
        refusal = LoadText::NoPassThroughGuard;
    if (!refusal)
        return false;
    AddLogLine(refusal);
    FProtocol.PostStatus(StatusFailed, FContainer.FLoaderKind);
    return true;
}

void TVoxLoad::Execute()
{
    {
        // The lock is held for the clearing only, so AddLogLine and ErrorLog can take it during
        // the load.
        std::lock_guard lock(FLogMutex);
        FErrorLog.clear();
    }
    FProtocol.FAttempts = 0;
    if (RefuseContainer())
        return;
    // Kept across attempts, so a failed erase (state 1) is repeated after a new boot entry without
    // the earlier checks; kinds 6 and 8 get their starting state anew in each attempt.
    int state = 0;
    do {
        try {
            try {
                Attempt(state);
            } catch (const TSerErr& e) {
                // Serial errors become TErr here, so the outer handler logs and counts both sorts
                // alike.
                throw TErr(0, LoadText::SerialError + e.Message);
            }
        } catch (const TErr& e) {
            // A wait cut short by the stop request is no failure of the device.
            if (Terminated())
                break;
            AddLogLine(e.Message);
            ++FProtocol.FAttempts;
        }
    } while (FProtocol.FAttempts < TVoxLoadProtocol::MaxAttempts && state != FinishedState && !Terminated());
    // Steps 3, 15 and 20 post StatusFinished themselves.
    if (state == FinishedState)
        return;
    if (Terminated())
        FProtocol.PostStatus(StatusStopped);
    else
        FProtocol.PostStatus(StatusFailed, FContainer.FLoaderKind);
}

void TVoxLoad::Attempt(int& state)
{
    if (FContainer.FLoaderKind == PassThroughKind)
        state = PassThroughState;
    else if (FContainer.FLoaderKind == 8)
        state = 19;
    else
        TBootEntry(FProtocol, FContainer, FRs485Request).Run();
    while (state != FinishedState && !Terminated())
        Step(state);
}

// Flash loads go through 0, 6, 1, 2, 5 and 3; devices on the transfer path leave at 6 for 16, 17,
// 18 and 15; kind 8 uses 19 and 20. MonitorStep takes the rest, such as state 7 of kind 6.
void TVoxLoad::Step(int& state)
{
    switch (state) {
    case 0:
        CheckModel();
        FProtocol.PostCurrentVersion(FProtocol.GetBootVersion());
        state = 6;
        CheckHardwareAndDevice();
        return;
    case 6:
        CheckDeviceCode(state);
        return;
    case 1:
        FProtocol.EraseBlocks();
        state = 2;
        return;
    case 2:
        FProtocol.WriteFlashBlocks();
        state = 5;
        return;
    case 5:
        FProtocol.WriteEppBlocks();
        state = 3;
        return;
    case 3:
        FProtocol.SendCommand(StartCommand);
        FProtocol.PostStatus(StatusFinished);
        state = FinishedState;
        return;
    case 15:
        FProtocol.PostStatus(StatusFinished);
        state = FinishedState;
        return;
    case 16:
        if (!YmodemFirmware())
            CommunicationFailure();
        state = 17;
        return;
    case 17:
        if (!YmodemSecondImage())
            CommunicationFailure();
        state = 18;
        return;
    case 18:
        StartYmodemFirmware();
        state = 15;
        return;
    case 19:
        if (MotorConnect() == 0)
            CommunicationFailure();
        state = 20;
        return;
    case 20:
        if (!MotorDownload())
            CommunicationFailure();
        FProtocol.PostStatus(StatusFinished);
        state = FinishedState;
        return;
    default:
        MonitorStep(state);
    }
}

void TVoxLoad::CommunicationFailure()
{
    FProtocol.FAttempts = TVoxLoadProtocol::MaxAttempts;
    throw TSerErr(TSerErr::IoError, LoadText::CommunicationError);
}

bool TVoxLoad::Pause(int ms)
{
    return SleepMs(ms) != TWaitResult::Terminated;
}

void TVoxLoad::PauseOrStop(int ms)
{
    if (!Pause(ms))
        Stopped();
}

void TVoxLoad::Stopped()
{
    // Thrown after a stop request, this is not logged: Execute sees Terminated() first and leaves
    // the loop.
    throw TSerErr(TSerErr::IoError, SerComText::Terminated);
}

// Kind 2 firmware for a big servo or WZ family must match the motor's model.
void TVoxLoad::CheckModel()
{
    if (FContainer.FLoaderKind != 2 || !CarriesPatternMark(FContainer.FVersionWord))
        return;
    const int required = RequiredModelPattern(FProtocol.ReadMotorModel());
    // Unlike Final, this allows another attempt, which reads the model again.
    if (required < 0)
        throw TErr(0, LoadText::FlashDefective);
    if (!IsFamilyWord(FContainer.FVersionWord, 6 + 8 * required))
        Final(LoadText::WrongFirmware);
}

void TVoxLoad::CheckHardwareAndDevice()
{
    const int kind = FContainer.FLoaderKind;
    const int target = FContainer.FTarget;
    if (kind == 1) {
        // Target 4 needs hardware revision 21 or higher, where its device code is expected to be
        // 1, the same as for target 1.
        if (FProtocol.GetHardwareRevision() < 21 && target == 4)
            Final(LoadText::IncompatibleHardware);
        if (FProtocol.GetHardwareRevision() >= 21) {
            const int expected = target == 4 ? 1 : target;
            if (FProtocol.GetDeviceCode() != expected)
                Final(LoadText::IncompatibleHardware);
            FContainer.FFixFirstBlock = true;
        }
    } else if (kind == 3) {
        if (FProtocol.GetDeviceCode() != target)
            Final(LoadText::IncompatibleHardware);
    }
}

void TVoxLoad::CheckDeviceCode(int& state)
{
    if (FContainer.FLoaderKind == 0)
        FProtocol.TestCommunication();
    // Tested before the kind 7 refusal, so kind 7 is accepted for a device on the transfer path.
    if (FProtocol.GetDeviceCode() >= DeviceCodeOfTransferPaths) {
        state = TransferPathState;
        return;
    }
    // Kind 7 has no flash writer: its blocks would be erased and never written.
    if (FContainer.FLoaderKind == 7)
        Final(LoadText::IncompatibleHardware);
    state = 1;
}

} // namespace vx
