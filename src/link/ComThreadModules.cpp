// ComThread: the fitted-module polls of the standard poll list. Each returns at once, without
// touching the wire, unless its kind of module is fitted.
#include "link/ComThread.h"
#include "link/MotorKinds.h"

#include "link/ModuleReplies.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <memory>
#include <vector>

namespace vx {

namespace {

constexpr int ModRidaDid = 1;
constexpr int ModProfibus = 2;
constexpr int ModCanOpen = 3;
constexpr int ModDeviceNet = 5;
constexpr int ModFs = 6;
constexpr std::uint8_t ProfibusStatusCommand = 0x40;
constexpr std::uint8_t RidaDidStatusCommand = '0';
constexpr std::uint8_t CanOpenTextCommand = ' ';
constexpr std::uint8_t EthernetTextCommand = 0x80;
constexpr std::uint8_t EthernetStatusCommand = 0x82;
constexpr int ReplyRoom = 256;
constexpr std::size_t SlowModuleByte = 14;
constexpr std::uint32_t InputsId = 47u << 16;
constexpr std::uint32_t OutputsId = 7u << 16;

} // namespace

void ComThread::PollProfibusStatus(const TComRequest&)
{
    if (FModuleInfo[0] != ModProfibus || FProfibusStatus.Busy.load(std::memory_order_acquire))
        return;
    FProfibusPolling = true;
    try {
        SendModuleFrame(ProfibusStatusCommand, 0xFF);
        TPortReplyBytes bytes(FSerCom);
        TReplyReader reader(bytes);
        std::array<std::uint8_t, ProfibusStatusMax> status{};
        const int length = ReadBoundedReply(reader, ProfibusStatusCommand, status.data(), ProfibusStatusMax);
        TMotorFraming::WaitTick();
        FProfibusPolling = false;
        FProfibusTimeouts = 0;
        FProfibusStatus.Bytes = status;
        FProfibusStatus.Busy.store(true, std::memory_order_release);
        Post(WM_VX_PROFIBUSSTATUS, reinterpret_cast<std::intptr_t>(FProfibusStatus.Bytes.data()), length);
    } catch (const TSerErr& e) {
        // A few time-outs of this poll in a row are the module's, not a lost motor.
        if (e.Code != TSerErr::IoError || ++FProfibusTimeouts > ProfibusTimeoutsExempt) {
            FProfibusPolling = false;
            FProfibusTimeouts = 0;
        }
        throw;
    }
}

void ComThread::PollRidaDidStatus(const TComRequest&)
{
    if (FModuleInfo[0] != ModRidaDid || FRidaDidStatus.Busy.load(std::memory_order_acquire))
        return;
    SendModuleFrame(RidaDidStatusCommand, FAddress);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    std::array<std::uint8_t, RidaDidStatusSize> status{};
    ReadRidaDidStatus(reader, status);
    TMotorFraming::WaitTick();
    FRidaDidStatus.Bytes = status;
    FRidaDidStatus.Busy.store(true, std::memory_order_release);
    Post(WM_VX_RIDADIDSTATUS, reinterpret_cast<std::intptr_t>(FRidaDidStatus.Bytes.data()), RidaDidStatusSize);
}

// Sends the request, reads a length reply and sends its bytes (NUL-terminated when asked)
// to the owner in a heap copy that is freed after the send. Returns the length.
int ComThread::SendHeapReply(int command, int parameter, std::uint32_t message, bool terminate)
{
    SendModuleFrame(command, parameter);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    std::array<std::uint8_t, ReplyRoom> reply{};
    const int length = ReadLengthReply(reader, command, reply.data(), ReplyRoom);
    TMotorFraming::WaitTick();
    if (length <= 0)
        return length;
    std::vector<std::uint8_t> copy(reply.begin(), reply.begin() + length);
    if (terminate)
        copy.push_back(0);
    // A shorter status block says nothing about the module's pace.
    if (command == EthernetStatusCommand && copy.size() > SlowModuleByte)
        FSerCom.FSlowModule = copy[SlowModuleByte] != 0;
    SendMessage(FOwner, message, reinterpret_cast<std::intptr_t>(copy.data()), static_cast<std::intptr_t>(copy.size()));
    return length;
}

void ComThread::PollCanOpenText(const TComRequest&)
{
    if (FModuleInfo[0] != ModCanOpen)
        return;
    SendHeapReply(CanOpenTextCommand, 0xFF, WM_VX_CANOPENTEXT, true);
}

void ComThread::PollFieldbusTextOrStatus(int command, std::uint32_t message, bool terminate)
{
    SendHeapReply(command, 0xFF, message, terminate);
}

void ComThread::PollFieldbusText(const TComRequest&)
{
    const int type = FModuleInfo[0];
    if (type == ModDeviceNet)
        PollFieldbusTextOrStatus(0x70, WM_VX_FIELDBUSTEXT, true);
    else if (type == ModFs)
        PollFieldbusTextOrStatus(0x80, WM_VX_FIELDBUSTEXT, true);
}

void ComThread::PollFieldbusStatus(const TComRequest&)
{
    const int type = FModuleInfo[0];
    if (type == ModDeviceNet)
        PollFieldbusTextOrStatus(0x72, WM_VX_FIELDBUSSTATUS, false);
    else if (type == ModFs)
        PollFieldbusTextOrStatus(0x82, WM_VX_FIELDBUSSTATUS, false);
}

void ComThread::PollEthernetText(const TComRequest&)
{
    if (IsEthernetModule(FModuleInfo[0]))
        SendHeapReply(EthernetTextCommand, 0xFF, WM_VX_ETHERNETTEXT, false);
}

void ComThread::PollEthernetStatus(const TComRequest&)
{
    if (IsEthernetModule(FModuleInfo[0]))
        SendHeapReply(EthernetStatusCommand, 0xFF, WM_VX_ETHERNETSTATUS, false);
}

void ComThread::PollEthernetAddress(const TComRequest&)
{
    if (!IsEthernetModule(FModuleInfo[0]))
        return;
    // A read that fails fails the poll: the run loop reconnects and, in the end, reports the
    // motor lost, instead of the poll posting zeros for a silent module.
    const auto inputs = static_cast<std::uint32_t>(ReadModuleRegister(InputsId));
    const auto outputs = static_cast<std::uint32_t>(ReadModuleRegister(OutputsId));
    EthernetAddressBlock block;
    for (int i = 0; i < 3; ++i)
        block.Values[static_cast<std::size_t>(i)] = ReadModuleRegister(static_cast<std::uint32_t>(3 + i) << 16);
    // The message owns its copy: the next poll cannot change it while the handler reads it.
    auto payload = std::make_unique<TPayloadOf<EthernetAddressBlock>>(block);
    const auto address = reinterpret_cast<std::intptr_t>(&payload->Value);
    const auto inOut = static_cast<std::intptr_t>((inputs << 8) | (outputs & 0xFF));
    PostMessage(FOwner, WM_VX_ETHERNETADDR, inOut, address, std::move(payload));
}

} // namespace vx
