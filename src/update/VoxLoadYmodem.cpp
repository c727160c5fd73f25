// The YMODEM path of the boot loaders with a device code of 80 or more: the flash image and
// the second image go to the boot loader's receiver as two YMODEM files, then the start
// command of the boot protocol follows.
#include "update/VoxLoad.h"

#include "platform/Errors.h"
#include "update/TransferImage.h"
#include "update/YmodemPortLink.h"
#include "update/YmodemSender.h"
#include "update/BootCommands.h"

namespace vx {

namespace {

// The YMODEM boot loader's own rate switch. Its last byte is the sum of the others, not
// their complement, so it is no valid boot frame; it is sent as it stands.
constexpr std::uint8_t YmodemPreamble[] = {0xAB, 0x01, 0x03, 0xAF};
constexpr int PreambleBaud = 115200;
using boot::FallbackBaud;
constexpr std::uint8_t FallbackBaudIndex = 1;
constexpr int PingTries = 5;
using boot::PingCommand;
using boot::BaudCommand;
constexpr int FirmwareReceiverCommand = 9;
constexpr int SecondImageReceiverCommand = 10;
using boot::StartCommand;
constexpr int StartDelayMs = 1000;
constexpr int FirmwareProgress = 6;
constexpr int SecondImageProgress = 11;
// Room for the last bytes to reach the device before the port closes and changes its rate:
// not every driver drains its output on close (a pseudo-terminal does not), and a byte still
// on its way would cross at the new rate.
constexpr int DrainMarginMs = 50;

int WireMs(int bytes, int baud)
{
    return baud > 0 ? bytes * 10 * 1000 / baud + 1 : 0;
}

} // namespace

bool TVoxLoad::YmodemFirmware()
{
    auto image = TakeTransferImage(FContainer, rtFlashBlock, [this] { return Terminated(); });
    if (!image)
        return false;
    try {
        PingYmodemBootLoader();
        if (!StartReceiver(FirmwareReceiverCommand))
            return false;
    } catch (const TSerErr&) {
        return false;
    } catch (const TErr&) {
        return false;
    }
    const int size = static_cast<int>(image->size());
    return YmodemSend(image->data(), YmodemFirmwareName, size) == size;
}

bool TVoxLoad::YmodemSecondImage()
{
    auto image = TakeTransferImage(FContainer, rtEppBlock, [this] { return Terminated(); });
    if (!image)
        return false;
    try {
        if (!StartReceiver(SecondImageReceiverCommand))
            return false;
    } catch (const TSerErr&) {
        return false;
    }
    const int size = static_cast<int>(image->size());
    return YmodemSend(image->data(), YmodemSecondImageName, size) == size;
}

void TVoxLoad::StartYmodemFirmware()
{
    PauseOrStop(StartDelayMs);
    FProtocol.SendCommand(StartCommand);
}

void TVoxLoad::PingYmodemBootLoader()
{
    TSerCom& port = FProtocol.Port();
    auto reopenAt = [&](int baud, int bytesSent) {
        PauseOrStop(WireMs(bytesSent, port.GetBaudRate()) + DrainMarginMs);
        port.Close();
        port.SetBaudRate(baud);
        port.Open();
    };
    port.WriteBlock(YmodemPreamble, sizeof YmodemPreamble);
    port.Send();
    int sent = static_cast<int>(sizeof YmodemPreamble);
    for (int i = 0; i < PingTries; ++i) {
        reopenAt(PreambleBaud, sent);
        try {
            port.ClearInput();
            FProtocol.SendCommand(PingCommand);
            FProtocol.GetReply(PingCommand);
            return;
        } catch (const TErr&) {
        } catch (const TSerErr&) {
        }
        if (Terminated())
            Stopped();
        FProtocol.SendCommand(BaudCommand, &FallbackBaudIndex, 1);
        sent = 4;
        reopenAt(FallbackBaud, sent);
    }
    // Five failed pings do not fail the step: the boot loader may still listen at 19200.
}

bool TVoxLoad::StartReceiver(int command)
{
    TSerCom& port = FProtocol.Port();
    FProtocol.SendCommand(command);
    if (!Pause(Ymodem::BlockPauseMs))
        return false;
    TYmodemPortLink link(port, nullptr);
    return TYmodemSender(link).Await(TYmodemStage::Header) != TYmodemAnswer::Refused;
}

int TVoxLoad::YmodemSend(const std::uint8_t* data, const std::string& name, int size)
{
    TSerCom* port = nullptr;
    try {
        port = &FProtocol.Port();
        port->Open();
    } catch (const TSerErr&) {
        return -1;
    }
    const int progressCode = name == YmodemFirmwareName ? FirmwareProgress : SecondImageProgress;
    TYmodemPortLink link(*port, [&](int percent) { FProtocol.PostStatus(progressCode, percent); });
    return TYmodemSender(link).Send(data, size, name);
}

} // namespace vx
