// Loader kind 6: a module with a processor and ROM monitor of its own behind the motor. Three
// writes to the motor's module command register switch it into pass-through; the loader then
// loads the module's flash programmer (the text part) and the new firmware (the binary part)
// into the module's memory, calls the programmer with a parameter block and lets the module
// restart.
#include "update/VoxLoad.h"

#include "link/MotorFraming.h"
#include "platform/Errors.h"

namespace vx {

namespace {

constexpr int EntryBaud = 19200;
constexpr int MonitorBaud = 115200;
constexpr int MonitorQueueSize = 64000;
constexpr std::uint32_t ModuleCommandRegister = 0x02000000;
constexpr std::uint16_t EntryWords[] = {4, 2, 1};
constexpr int CommandAnswerMs = 100;
constexpr int EntryProgressSteps = 10;
constexpr int EntryStepMs = 300;
constexpr int EntryProgress = 12;
constexpr int FinishPauseMs = 1000;
constexpr std::size_t AckAnswerKeep = 64;

constexpr std::uint32_t BinaryPartAddress = 0x80000000;
constexpr std::uint32_t TextPartAddress = 0x8000;
constexpr std::uint32_t ParameterBlockAddress = 0x17F00;
constexpr std::uint32_t BinarySizeSlot = 0x17F18;

struct TFill {
    std::uint32_t Address;
    std::uint32_t Value;
};

constexpr TFill SetUpWrites[] = {
    {0x1C005830, 0x00000001}, {0x1C005104, 0xBFFFFFFC}, {0x1C00510C, 0x00480001}, {0x1C005110, 0x00000001},
    {0x1C00510C, 0x00000000}, {0x1C005110, 0x00000000}, {0x1C005830, 0x00000000}, {0x1C000140, 0x00000000},
    {0x1C000144, 0x00A12151}, {0x1C000140, 0x030D0001},
};

// The binary part's size goes into its slot at 0x17F18.
constexpr TFill ParameterBlock[] = {
    {0x17F00, 0xFFFFFFFF}, {0x17F04, 0x00017F0C}, {0x17F08, 0}, {0x17F0C, 0x00010000}, {0x17F10, 0},
    {0x17F14, BinaryPartAddress}, {BinarySizeSlot, 0}, {0x17F1C, 2}, {0x17F20, 0},
};

// The module's restart: the control word at 0x1C000200 and the two words written between.
constexpr std::uint32_t ControlWord = 0x1C000200;
constexpr std::uint32_t Bit31 = 0x80000000;
constexpr std::uint32_t Bit28 = 0x10000000;
// Hexadecimal like every number the monitor takes.
constexpr std::uint32_t RestartValue = 0x10000;
constexpr std::uint32_t RestartWords[] = {0x1C000208, 0x1C00020C};

} // namespace

void TVoxLoad::MonitorStep(int& state)
{
    TSerCom& port = FProtocol.Port();
    switch (state) {
    case 7:
        EnterPassThrough();
        port.FByteWiseSend = true;
        state = 8;
        return;
    case 8:
        MonitorWake();
        state = 9;
        return;
    case 9:
        MonitorSetUp();
        state = 10;
        return;
    case 10:
        FBinaryPartSize = MonitorLoad(BinaryPartAddress, false);
        state = 11;
        return;
    case 11:
        port.FByteWiseSend = true;
        MonitorLoad(TextPartAddress, true);
        state = 12;
        return;
    case 12:
        port.FByteWiseSend = true;
        MonitorParameterBlock();
        state = 13;
        return;
    case 13:
        FProgrammingConfirmed = MonitorCall(TextPartAddress, ParameterBlockAddress);
        state = 14;
        return;
    case 14:
        MonitorFinish();
        PauseOrStop(FinishPauseMs);
        port.FByteWiseSend = false;
        // The module restarts either way; without the programmer's OK the firmware is unsure.
        if (!FProgrammingConfirmed)
            Final(LoadText::NotConfirmed);
        state = 15;
        return;
    default:
        throw TErr(0, "Unknown loader state " + std::to_string(state));
    }
}

void TVoxLoad::EnterPassThrough()
{
    TSerCom& port = FProtocol.Port();
    port.FByteWiseSend = false;
    port.SetBaudRate(EntryBaud);
    port.Open();
    for (std::uint16_t low : EntryWords)
        WriteModuleCommand(std::uint32_t{*FPassThroughGuard} << 16 | low);
    for (int i = 0; i <= EntryProgressSteps; ++i) {
        FProtocol.PostStatus(EntryProgress, i * 100 / EntryProgressSteps);
        PauseOrStop(EntryStepMs);
    }
    port.SetBaudRate(MonitorBaud);
    port.FQueueSize = MonitorQueueSize;
    port.Open();
}

int TVoxLoad::WriteModuleCommand(std::uint32_t word)
{
    TMotorFraming(FProtocol.Port()).SendModuleWrite(ModuleCommandRegister, word);
    PauseOrStop(CommandAnswerMs);
    try {
        for (char c : ReadWaiting(AckAnswerKeep))
            if (static_cast<std::uint8_t>(c) != TMotorFraming::AckByte)
                return -1;
    } catch (const TSerErr&) {
        return -1;
    }
    return 0;
}

void TVoxLoad::MonitorSetUp()
{
    for (const TFill& fill : SetUpWrites)
        MonitorFill(fill.Address, fill.Value);
}

void TVoxLoad::MonitorParameterBlock()
{
    for (const TFill& fill : ParameterBlock)
        MonitorFill(fill.Address, fill.Address == BinarySizeSlot ? FBinaryPartSize : fill.Value);
}

void TVoxLoad::MonitorFinish()
{
    MonitorFill(ControlWord, MonitorDump(ControlWord) | Bit31);
    for (std::uint32_t address : RestartWords) {
        MonitorFill(address, RestartValue);
        MonitorFill(ControlWord, MonitorDump(ControlWord) | (address == RestartWords[0] ? Bit31 : Bit28));
    }
}

} // namespace vx
