// ComThread: the program module's jobs: the Zek and eZek commands, the downloads (plain, and
// verified at 115200 baud on family 1) and the uploads of the program in the motor.
#include "link/ComThread.h"
#include "link/MotorKinds.h"

#include "link/ProgramReplies.h"
#include "link/WlanModeOption.h"
#include "platform/Errors.h"
#include "platform/WindowMessages.h"

#include <algorithm>

namespace vx {

namespace {

constexpr std::uint8_t ZekCommand = 'a';
constexpr std::uint8_t ZekBlock = 'b';
constexpr std::uint8_t ZekRead = 'c';
constexpr std::uint8_t EZekCommand = 0x91;
constexpr std::uint8_t EZekBlock = 0x92;
constexpr std::uint8_t EZekRead = 0x93;
constexpr int BlockSize = 128;
constexpr std::uint8_t BlockFill = 0xFF;
constexpr int EZekModuleFirmwareMin = 1100;
constexpr int EZekMotorFirmwareMin = 133;
constexpr int OlderModule = 4;
constexpr int BlockPauseMs = 50;
constexpr int ZekReadSettleMs = 20;
constexpr int HighSpeedSettleMs = 500;
constexpr int BaudRegister = 146;
constexpr int HighSpeedIndex = 4;
constexpr int HighSpeedBaud = 115200;
constexpr int UploadMin = 5;
constexpr int UploadMax = 16384;
constexpr int UploadAskAbove = 8192;
constexpr int UploadFailuresPassed = 10;
constexpr int AnswerOk = 1;
constexpr int CaptionBlocks = 191;
constexpr int CaptionDownloaded = 192;
constexpr int CaptionHighSpeed = 193;
constexpr int CaptionMismatch = 194;
constexpr int CaptionUpload = 195;
constexpr int ArgSub = 1;
constexpr int ArgFirst = 2;
constexpr int ArgSecond = 3;

// Builds a sub-command with a leading count of the bytes that follow. Values for psStep go low
// byte first, so 300 becomes 2C 01. Sub-commands without parameters are just the count 1 and their
// own code.
std::vector<std::uint8_t> SubCommandBytes(int family, int sub, int first, int second)
{
    auto byte = [](int v) { return static_cast<std::uint8_t>(v & 0xFF); };
    switch (sub) {
    case psStep:
        return {5, psStep, byte(first), byte(first >> 8), byte(second), byte(second >> 8)};
    case psOutputs:
        if (family == 1 || family == 17)
            return {3, psOutputs, byte(first), byte(second)};
        // Other families take both values in one byte, the first in the low four bits: first 3 and
        // second 2 give 0x23.
        return {2, psOutputs, byte((first & 0x0F) | (second << 4))};
    default:
        return {1, byte(sub)};
    }
}

} // namespace

// Over IP the Ethernet module's firmware decides; on a serial line there is nothing to check. The
// version is stored high byte first, so bytes 04 and 4C make 1100, the lowest one accepted.
bool ComThread::EZekAllowedOverIp() const
{
    if (!FSerCom.FIpMode)
        return true;
    const int firmware = (FEthernetInfo[134] << 8) | FEthernetInfo[135];
    return firmware >= EZekModuleFirmwareMin;
}

void ComThread::PostProgress(int percent, int caption)
{
    Post(WM_VX_PROGRESS, percent, caption);
}

// The message owns the reply's heap copy, so the caller's reply may go out of scope while the
// owner has yet to handle it.
void ComThread::PostProgramReply(const ProgramModuleReply& reply)
{
    auto payload = std::make_unique<TPayloadOf<ProgramModuleReply>>(reply);
    const auto block = reinterpret_cast<std::intptr_t>(payload->Value.Bytes.data());
    PostMessage(FOwner, WM_VX_PROGMODULEINFO, block, 0, std::move(payload));
}

void ComThread::SendProgramCommand(int command, int subCommand, int first, int second)
{
    std::vector<std::uint8_t> params{static_cast<std::uint8_t>(FAddress.load())};
    const auto sub = SubCommandBytes(FFamily, subCommand, first, second);
    params.insert(params.end(), sub.begin(), sub.end());
    SendFrameBytes(command, params);
}

// Both command kinds share this argument layout. The bytes are built only when the job runs, from
// the family set at that time.
void ComThread::QueueProgramCommand(TComRequest::TJob job, int subCommand, int first, int second)
{
    TComRequest request;
    request.Job = job;
    request.Args[ArgSub] = subCommand;
    request.Args[ArgFirst] = first;
    request.Args[ArgSecond] = second;
    EnqueueRequest(std::move(request), true);
}

void ComThread::QueueZekCommand(int subCommand, int first, int second)
{
    QueueProgramCommand(&ComThread::DoZekCommand, subCommand, first, second);
}

void ComThread::QueueEZekCommand(int subCommand, int first, int second)
{
    QueueProgramCommand(&ComThread::DoEZekCommand, subCommand, first, second);
}

// A request that does not suit the motor ends quietly, with nothing sent and no reply posted.
void ComThread::DoZekCommand(const TComRequest& request)
{
    // The motor identified, not the pages: those may still show a family chosen offline.
    const int type = FModuleInfo[0];
    if (!(IsProgramModuleType(type) || FIdentFamily == 17))
        return;
    SendProgramCommand(ZekCommand, request.Args[ArgSub], request.Args[ArgFirst], request.Args[ArgSecond]);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    const ProgramModuleReply reply = ReadProgramReply(reader, ZekCommand);
    TMotorFraming::WaitTick();
    PostProgramReply(reply);
}

void ComThread::DoEZekCommand(const TComRequest& request)
{
    // As for the Zek command: the motor identified, whose firmware the identification gave.
    if (!EZekAllowedOverIp() || !IsBigServoFamily(FIdentFamily) || FFirmwareVersion < EZekMotorFirmwareMin
        || FModuleInfo[0] == OlderModule)
        return;
    // Stands outside the try block, so a failure to send still reaches the run loop; only a
    // failure to get the answer is forgiven.
    SendProgramCommand(EZekCommand, request.Args[ArgSub], request.Args[ArgFirst], request.Args[ArgSecond]);
    try {
        TPortReplyBytes bytes(FSerCom);
        TReplyReader reader(bytes);
        const ProgramModuleReply reply = ReadProgramReply(reader, EZekCommand);
        TMotorFraming::WaitTick();
        PostProgramReply(reply);
    } catch (...) {
        // The module's answer is optional here; what it left is dropped with it.
        FSerCom.ClearInput();
    }
}

// Copies the image into the request, so the caller's string need not outlive the call.
void ComThread::QueueProgramDownload(TComRequest::TJob job, const std::string& image)
{
    TComRequest request;
    request.Job = job;
    request.Data = std::make_shared<const std::vector<std::uint8_t>>(image.begin(), image.end());
    EnqueueRequest(std::move(request), true);
}

// The job is chosen at queuing time. The verified download changes the serial baud rate, so a Zek
// download takes it only for family 1 when no IP link was requested.
void ComThread::QueueZekDownload(const std::string& image)
{
    QueueProgramDownload(FFamily == 1 && !FRequestedIp ? &ComThread::DoZekDownloadVerified : &ComThread::DoZekDownload,
                         image);
}

void ComThread::QueueEZekDownload(const std::string& image)
{
    QueueProgramDownload(FFamily == 1 ? &ComThread::DoZekDownloadVerified : &ComThread::DoEZekDownload, image);
}

void ComThread::QueueZekUpload()
{
    TComRequest request;
    request.Job = &ComThread::DoZekUpload;
    EnqueueRequest(std::move(request), true);
}

void ComThread::QueueEZekUpload()
{
    TComRequest request;
    request.Job = &ComThread::DoEZekUpload;
    EnqueueRequest(std::move(request), true);
}

// One block of a download: its number, then its bytes, in one frame.
void ComThread::SendProgramBlock(int command, int number, const std::uint8_t* bytes, int size)
{
    // The length byte counts the block number as well, so a full block of 128 bytes announces 129.
    std::vector<std::uint8_t> params{static_cast<std::uint8_t>(FAddress.load()), static_cast<std::uint8_t>(size + 1),
                                     static_cast<std::uint8_t>(number & 0xFF)};
    params.insert(params.end(), bytes, bytes + size);
    SendFrameBytes(command, params);
}

void ComThread::PostDownloadFinished()
{
    ProgramModuleReply done;
    done.Bytes[0] = ProgramModuleReply::DownloadFinished;
    PostProgramReply(done);
}

// Sends the image in blocks of 128 bytes, waiting for each acknowledgement. An empty image skips
// the loop, which also keeps the percentage from dividing by zero.
void ComThread::DownloadBlocks(int command, const std::vector<std::uint8_t>& image, bool padLast)
{
    const int length = static_cast<int>(image.size());
    int remaining = length;
    for (int k = 0; remaining > 0; ++k) {
        int size = std::min(remaining, BlockSize);
        std::vector<std::uint8_t> block(image.begin() + (length - remaining), image.begin() + (length - remaining) + size);
        if (padLast && size < BlockSize) {
            block.resize(BlockSize, BlockFill);
            size = BlockSize;
        }
        SendProgramBlock(command, k, block.data(), size);
        FSerCom.Receive(3);
        FFraming.GetAck();
        // The cap matters when the last block is padded. For 300 bytes the final step has 44 left
        // but a size of 128, which works out as 384 * 100 / 300 = 128 percent. The padded size
        // also takes remaining below zero, which ends the loop.
        PostProgress(std::min(100, (length + size - remaining) * 100 / length), CaptionBlocks);
        SleepMs(BlockPauseMs);
        remaining -= size;
    }
}

void ComThread::DoZekDownload(const TComRequest& request)
{
    Post(WM_VX_SHOWPROGRAMPAGE, 0, 0);
    DownloadBlocks(ZekBlock, *request.Data, FFamily == 17);
    PostProgress(100, CaptionDownloaded);
    PostDownloadFinished();
}

void ComThread::DoEZekDownload(const TComRequest& request)
{
    Post(WM_VX_SHOWPROGRAMPAGE, 0, 0);
    if (!EZekAllowedOverIp())
        return;
    DownloadBlocks(EZekBlock, *request.Data, FFamily == 17);
    PostProgress(100, CaptionDownloaded);
    const int family = FFamily;
    // Families 1 and 17 end with the progress message; the finished reply below goes to the
    // others.
    if (family == 1 || family == 17)
        return;
    ProgramModuleReply done;
    done.Bytes[0] = ProgramModuleReply::DownloadFinished;
    auto payload = std::make_unique<TPayloadOf<ProgramModuleReply>>(done);
    const auto block = reinterpret_cast<std::intptr_t>(payload->Value.Bytes.data());
    SendMessageHandlerOwned(FOwner, WM_VX_PROGMODULEINFO, block, 0, std::move(payload));
}

// Tries to move motor and port to 115200 baud and reports the outcome in the returned state
// instead of throwing for a failed exchange. Callers go on at the old rate when On is false, and
// must pass the state to HighSpeedOff afterwards in either case, since the register may have been
// written even so.
ComThread::THighSpeed ComThread::HighSpeedOn()
{
    THighSpeed state;
    state.PortBaud = FSerCom.GetBaudRate();
    try {
        // The old value is read before anything is changed, and RegisterRead is set only once that
        // worked, so HighSpeedOff cannot write back a value that was never read.
        state.Register146 = ReadRegisterNow(BaudRegister, false);
        state.RegisterRead = true;
        // The acknowledgement may come at the new rate already: the read-back decides.
        WriteRegisterNow(BaudRegister, HighSpeedIndex, false);
        // The port follows after the write, because the command itself has to go out at the old
        // rate. Clearing the input drops whatever arrived during the change, so that the read-back
        // gets its own answer.
        FSerCom.SetBaudRate(HighSpeedBaud);
        FSerCom.ClearInput();
        state.On = ReadRegisterNow(BaudRegister, false) == HighSpeedIndex;
        if (!state.On)
            FSerCom.SetBaudRate(state.PortBaud);
    } catch (...) {
        state.On = false;
        try {
            FSerCom.ClearInput();
            FSerCom.SetBaudRate(state.PortBaud);
        } catch (...) {
        }
    }
    return state;
}

// Puts the motor's register 146 and the port back as they were, at whichever of the two
// rates the motor listens.
void ComThread::HighSpeedOff(const THighSpeed& state)
{
    // Reports failure as false rather than throwing, so that a second attempt at the other rate
    // can follow.
    auto restore = [&] {
        try {
            FSerCom.ClearInput();
            return WriteRegisterNow(BaudRegister, state.Register146, false);
        } catch (...) {
            return false;
        }
    };
    try {
        // Nothing needs writing if the register already held the high-speed index before.
        // Otherwise a failed attempt means the motor may be listening at the other rate: with the
        // port at 115200 the second try uses PortBaud, and the other way round.
        if (state.RegisterRead && state.Register146 != HighSpeedIndex && !restore()) {
            FSerCom.SetBaudRate(FSerCom.GetBaudRate() == HighSpeedBaud ? state.PortBaud : HighSpeedBaud);
            restore();
        }
    } catch (...) {
    }
    // Has its own try block so the port rate is restored whatever happened to the register. No
    // exception from the exchange escapes, which lets callers use this inside a catch block and
    // then rethrow the original error.
    try {
        FSerCom.SetBaudRate(state.PortBaud);
    } catch (...) {
    }
}

// The three counted bytes are the size and the address, low byte first: 128 bytes from 300 go out
// as 80 2C 01. The count must fit in one byte.
void ComThread::ReadMemory(int command, std::uint8_t* dest, int address, int count)
{
    SendFrame(command, {FAddress.load(), 3, count, address & 0xFF, (address >> 8) & 0xFF});
    if (command == ZekRead)
        SleepMs(ZekReadSettleMs);
    TPortReplyBytes bytes(FSerCom);
    TReplyReader reader(bytes);
    ReadProgramMemoryReply(reader, command, dest, count);
    TMotorFraming::WaitTick();
}

void ComThread::ReadProgramMemory(std::uint8_t* dest, int address, int count)
{
    ReadMemory(ZekRead, dest, address, count);
}

void ComThread::ReadProgramMemoryEZek(std::uint8_t* dest, int address, int count)
{
    // Leaves the destination untouched when the module is too old, which a caller cannot tell from
    // a read that worked. Upload therefore makes the same check before it starts.
    if (!EZekAllowedOverIp())
        return;
    ReadMemory(EZekRead, dest, address, count);
}

// Writes each block, reads it back from the motor and compares the two byte by byte. A difference
// is reported to the owner as a mismatch and the download goes on; only an exception stops it.
void ComThread::DoZekDownloadVerified(const TComRequest& request)
{
    const std::vector<std::uint8_t>& image = *request.Data;
    const int length = static_cast<int>(image.size());
    Post(WM_VX_SHOWPROGRAMPAGE, 0, 0);
    const THighSpeed speed = HighSpeedOn();
    if (speed.On)
        PostProgress(length == 0 ? 1 : 0, CaptionHighSpeed);
    try {
        SleepMs(HighSpeedSettleMs);
        int remaining = length;
        for (int k = 0; remaining > 0; ++k) {
            const int offset = length - remaining;
            const int size = std::min(remaining, BlockSize);
            SendProgramBlock(ZekBlock, k, image.data() + offset, size);
            SleepMs(BlockPauseMs);
            FSerCom.Receive(3);
            FFraming.GetAck();
            SleepMs(BlockPauseMs);
            std::array<std::uint8_t, BlockSize> readBack{};
            ReadProgramMemory(readBack.data(), offset, size);
            // Taken from the block's start, so 300 bytes show 0, 42 and 85 percent. The length
            // cannot be zero inside this loop.
            const int percent = offset * 100 / length;
            for (int i = 0; i < size; ++i) {
                if (readBack[static_cast<std::size_t>(i)] == image[static_cast<std::size_t>(offset + i)])
                    PostProgress(percent, CaptionBlocks);
                else
                    SendMessage(FOwner, WM_VX_PROGRESS, percent, CaptionMismatch);
            }
            SleepMs(1);
            remaining -= size;
        }
        PostProgress(100, CaptionDownloaded);
        PostDownloadFinished();
    } catch (...) {
        // The rate is restored on the failing path too, before the error goes on to the run loop;
        // otherwise the motor could be left at a rate the next connection does not use.
        HighSpeedOff(speed);
        throw;
    }
    HighSpeedOff(speed);
}

void ComThread::DoZekUpload(const TComRequest&)
{
    Upload(false);
}

void ComThread::DoEZekUpload(const TComRequest&)
{
    Upload(true);
}

// Reads the program out of the motor and posts it to the owner. Refusals are posted as a null
// pointer, with the length found or 0, so the owner hears of them as well.
void ComThread::Upload(bool ezek)
{
    if (ezek && !EZekAllowedOverIp())
        return;
    const auto read = [&](std::uint8_t* dest, int address, int count) {
        if (ezek)
            ReadProgramMemoryEZek(dest, address, count);
        else
            ReadProgramMemory(dest, address, count);
    };
    // The counter rises at every start and is cleared by a completed upload, so it counts attempts
    // since the last success, including those refused for their length. The eleventh such attempt
    // is the first that can end here. The increment comes first in the condition so that it
    // happens for any module.
    if (++FUploadFailures > UploadFailuresPassed && FModuleInfo[0] == OlderModule && !WlanModeChecked()) {
        // The module keeps failing: this request passes, but tells the editor so.
        FUploadFailures = 0;
        Post(WM_VX_PROGRAMUPLOAD, 0, 0);
        return;
    }
    std::array<std::uint8_t, 2> head{};
    read(head.data(), 0, 2);
    // The program begins with its own length, low byte first: 2C 01 means 300. These two bytes are
    // read again with the first block, as the posted program includes them.
    const int length = head[0] + 256 * head[1];
    // Checked before the buffer is allocated, so a nonsense header such as FF FF, which reads as
    // 65535, is turned down here.
    if (length < UploadMin || length > UploadMax) {
        Post(WM_VX_PROGRAMUPLOAD, 0, length);
        return;
    }
    if (length > UploadAskAbove) {
        // Waits for the owner's answer, and no answer counts as a refusal. Asking before
        // HighSpeedOn keeps the link from sitting at the changed rate while the question is open.
        const auto answer = SendMessage(FOwner, WM_VX_ASKUPLOAD, length, 0);
        if (!answer || *answer != AnswerOk) {
            Post(WM_VX_PROGRAMUPLOAD, 0, length);
            return;
        }
    }
    const bool highSpeed = FFamily == 1 && (ezek || !FSerCom.FIpMode);
    THighSpeed speed;
    if (highSpeed)
        speed = HighSpeedOn();
    try {
        auto program = std::make_unique<TPayloadOf<std::vector<std::uint8_t>>>(std::vector<std::uint8_t>(static_cast<std::size_t>(length)));
        std::uint8_t* buffer = program->Value.data();
        for (int c = 0; c < length; c += BlockSize) {
            PostProgress(c * 100 / length, CaptionUpload);
            // The last read is cut to what is left, so 300 bytes are fetched as 128, 128 and 44
            // and the buffer is not overrun.
            read(buffer + c, c, std::min(length - c, BlockSize));
        }
        PostProgress(100, CaptionUpload);
        // Ownership of the program moves to the message. The buffer pointer stays valid because
        // the vector itself is not moved or resized, only the pointer that owns it.
        PostMessage(FOwner, WM_VX_PROGRAMUPLOAD, reinterpret_cast<std::intptr_t>(buffer), length, std::move(program));
        FUploadFailures = 0;
    } catch (...) {
        // Restores the rate before rethrowing, as the verified download does. The half-read
        // program is already freed by then, and the failure count stays raised.
        if (highSpeed)
            HighSpeedOff(speed);
        throw;
    }
    if (highSpeed)
        HighSpeedOff(speed);
}

} // namespace vx
