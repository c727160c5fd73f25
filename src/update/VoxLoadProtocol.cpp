// The boot loader's frames, its information, memory reads, the baud switch and the line test.
#include "update/VoxLoadProtocol.h"

#include "link/Crc.h"
#include "platform/Errors.h"
#include "platform/Events.h"
#include "platform/WindowMessages.h"
#include "update/BootBlocks.h"
#include "update/BootCommands.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>
#include <vector>

namespace vx {

namespace {

// Added to the command number to form a frame's first byte, so information (8) travels as 0xA8. A
// reply carries the same byte as the command it answers.
constexpr std::uint8_t FrameBase = 0xA0;
using boot::PingCommand;
using boot::AnnounceCommand;
constexpr int ReadCommand = 3;
using boot::StatusCommand;
constexpr int InformationCommand = 8;
using boot::BaudCommand;
// A value the device sends as its second status in the line test, whereas StatusTest is a code
// posted to the dialog.
constexpr int TestStatus = 2;
constexpr int StatusTest = 13;

// Counts up before returning, so the first id is 1 and the default 0 of SFirmwareRun belongs to no
// loader. The atomic keeps ids unique even if loaders are constructed on different threads.
std::uint64_t NextRunId()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

[[noreturn]] void ThrowCommandError(int command)
{
    throw TErr(0, BootText::CommandError + std::to_string(command));
}

} // namespace

TVoxLoadProtocol::TVoxLoadProtocol(TVoxLoadCore& container, WindowId window, std::unique_ptr<TSerCom> port)
    : FContainer(container), FWindow(window), FPort(std::move(port)), FRunId(NextRunId())
{
    BuildCrc32Table();
}

// A loader given no port fails here with the error of a failed open, so callers need no null check
// and handle it like any other port error.
TSerCom& TVoxLoadProtocol::Port()
{
    if (!FPort)
        throw TSerErr(TSerErr::OpenFailed, SerComText::OpenFailed);
    return *FPort;
}

void TVoxLoadProtocol::PostStatus(int code, int value) const
{
    PostMessage(FWindow, WM_VX_FWSTATUS, code, value, MakePayload(SFirmwareRun{FRunId}));
}

void TVoxLoadProtocol::PostCurrentVersion(int bootVersion) const
{
    PostMessage(FWindow, WM_VX_FWCURRENTVERSION, bootVersion, 0, MakePayload(SFirmwareRun{FRunId}));
}

// Turns termination during the sleep into an exception, which unwinds whatever exchange is in
// progress.
void TVoxLoadProtocol::Pause(int ms)
{
    if (SleepMs(ms) == TWaitResult::Terminated)
        throw TSerErr(TSerErr::IoError, SerComText::Terminated);
}

// The running sum covers header, count and data, and its negation goes last. Command 8 without
// data is sent as A8 00 58, as A8 + 00 + 58 is 0x100.
void TVoxLoadProtocol::SendCommand(int command, const std::uint8_t* data, int n)
{
    TSerCom& port = Port();
    std::uint8_t sum = 0;
    auto put = [&](std::uint8_t b) {
        port.PutByte(b);
        sum = static_cast<std::uint8_t>(sum + b);
    };
    put(static_cast<std::uint8_t>(FrameBase + command));
    put(static_cast<std::uint8_t>(n));
    for (int i = 0; i < n; ++i)
        put(data[i]);
    port.PutByte(static_cast<std::uint8_t>(-sum));
    port.Send();
}

std::uint8_t TVoxLoadProtocol::ReadReplyByte()
{
    return static_cast<std::uint8_t>(Port().ReadByte());
}

int TVoxLoadProtocol::GetReply(int command, std::uint8_t* out)
{
    const auto header = static_cast<std::uint8_t>(FrameBase + command);
    if (ReadReplyByte() != header)
        ThrowCommandError(command);
    // The low four bits limit the count to 15, which is exactly the room in data. The sum below
    // starts from this masked count.
    const int n = ReadReplyByte() & 0x0F;
    std::uint8_t sum = static_cast<std::uint8_t>(header + n);
    std::array<std::uint8_t, MaxReplyData> data{};
    for (int i = 0; i < n; ++i) {
        data[static_cast<std::size_t>(i)] = ReadReplyByte();
        sum = static_cast<std::uint8_t>(sum + data[static_cast<std::size_t>(i)]);
    }
    if (static_cast<std::uint8_t>(sum + ReadReplyByte()) != 0)
        ThrowCommandError(command);
    // Copied only once the checksum has held, so a bad reply leaves the caller's buffer untouched.
    // Bytes from n onwards are not written, which ReadInformation relies on for its zeros.
    if (out)
        std::copy(data.begin(), data.begin() + n, out);
    if (FReplyPauseMs > 0)
        Pause(FReplyPauseMs);
    return n > 0 ? data[0] : 0;
}

// The information reply; the bytes it leaves out stay 0.
std::array<std::uint8_t, TVoxLoadProtocol::MaxReplyData> TVoxLoadProtocol::ReadInformation()
{
    std::array<std::uint8_t, MaxReplyData> data{};
    SendCommand(InformationCommand);
    GetReply(InformationCommand, data.data());
    return data;
}

// Pings first, so a silent boot loader fails before the information request. Information bytes 2
// and 5 give 2 * 256 + 5 = 517.
int TVoxLoadProtocol::GetBootVersion()
{
    SendCommand(PingCommand);
    GetReply(PingCommand);
    const auto data = ReadInformation();
    return data[0] * 256 + data[1];
}

// The byte is taken as signed, so 0xFF gives -1; GetDeviceCode reads its byte the same way.
int TVoxLoadProtocol::GetHardwareRevision()
{
    return static_cast<std::int8_t>(ReadInformation()[2]);
}

int TVoxLoadProtocol::GetDeviceCode()
{
    return static_cast<std::int8_t>(ReadInformation()[3]);
}

// The request holds a 24-bit address and a 16-bit length, high bytes first: 120 bytes at 0x3000
// are asked for as 00 30 00 00 78. The data then follows the reply frame as raw bytes without a
// frame of its own.
void TVoxLoadProtocol::ReadMemory(std::uint32_t address, std::uint8_t* out, int length)
{
    const std::uint8_t request[5] = {static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(length >> 8),
                                     static_cast<std::uint8_t>(length)};
    SendCommand(ReadCommand, request, 5);
    GetReply(ReadCommand);
    for (int i = 0; i < length; ++i)
        out[i] = ReadReplyByte();
    // Four check bytes follow the data, lowest first, and must equal the complement of its CRC-32.
    // As out is filled before this comparison, its contents count only if no exception is thrown.
    std::uint32_t check = 0;
    for (int i = 0; i < 4; ++i)
        check |= static_cast<std::uint32_t>(ReadReplyByte()) << (8 * i);
    if (check != ~Crc32(out, length))
        throw TErr(0, BootText::ReadCrcError);
}

// The block is cleared first so that no bytes of an earlier motor remain. A failure part way can
// still leave some new bytes in it, and termination during the read also yields FailedModelCode.
int TVoxLoadProtocol::ReadMotorModel()
{
    FMotorInfo.fill(0);
    try {
        ReadMemory(MotorInfoAddress, FMotorInfo.data(), MotorInfoSize);
    } catch (const TErr&) {
        return FailedModelCode;
    } catch (const TSerErr&) {
        return FailedModelCode;
    }
    return static_cast<std::int32_t>(ReadU32Le(FMotorInfo.data() + ModelCodeOffset));
}

void TVoxLoadProtocol::SetBootBaud(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(BaudTable)))
        return;
    TSerCom& port = Port();
    port.SetTimeouts(true);
    const auto data = static_cast<std::uint8_t>(index);
    // The order matters: the reply to the baud command is read at the old rate, then the port
    // changes, and the ping proves that both sides meet at the new one. Index 5 selects 115200.
    SendCommand(BaudCommand, &data, 1);
    GetReply(BaudCommand);
    port.SetBaudRate(BaudTable[index]);
    SendCommand(PingCommand);
    GetReply(PingCommand);
}

void TVoxLoadProtocol::TestCommunication()
{
    PostStatus(StatusTest);
    const int attempts = FAttempts;
    // A failed test ends the run: the line is not fit for a transfer.
    FAttempts = MaxAttempts;
    try {
        // Announces address 0 and the test length, in the same layout as a flash block with a
        // three-byte address.
        const std::uint8_t announce[5] = {0, 0, 0, CommunicationTestLength >> 8, CommunicationTestLength & 0xFF};
        SendCommand(AnnounceCommand, announce, 5);
        GetReply(AnnounceCommand);
        const std::vector<std::uint8_t> block = CommunicationTestBlock();
        Port().WriteBlock(block.data(), static_cast<unsigned>(block.size()));
        // Two status frames follow as after a flash block, but the second must be 2 here, where
        // SendBlockAndCheck accepts only 0.
        const int first = GetReply(StatusCommand);
        const int second = GetReply(StatusCommand);
        if (first != 0 || second != TestStatus)
            throw TErr(0, BootText::TestError);
    } catch (const TErr&) {
        // Bad frames, wrong statuses, time-outs and termination all leave as this one error, with
        // FAttempts still at its maximum.
        throw TErr(0, BootText::TestError);
    } catch (const TSerErr&) {
        throw TErr(0, BootText::TestError);
    }
    // Reached only when the test passed, so the earlier count of failures is carried on.
    FAttempts = attempts;
}

} // namespace vx
