// The commands of a module's ROM monitor over the loader's port (loader kind 6): text lines
// sent byte by byte and answered by their echo, the LOAD of an image in 512-byte writes and
// the CALL of the flash programmer with its output.
#include "update/VoxLoad.h"

#include "link/Crc.h"
#include "platform/Errors.h"
#include "update/MonitorText.h"
#include "update/TransferImage.h"

#include <algorithm>
#include <new>

namespace vx {

namespace {

constexpr int CommandTries = 3;
constexpr int AnswerMs = 100;
constexpr int RetryMs = 200;
constexpr int LoadChunk = 512;
constexpr int LoadProgress = 6;
constexpr int CallProgress = 14;
constexpr int CallPollMs = 50;
constexpr int CallSilentPolls = 200;
// The reading buffer: an answer is read in parts of this size.
constexpr int ReadPartSize = 256;
// What a command's answer keeps: the echo and the DUMP field are at its start.
constexpr std::size_t AnswerKeep = 1024;
// What one read of "everything waiting" takes at most, so that a monitor that never stops
// talking cannot hold the loader.
constexpr std::size_t ReadBound = 65536;
constexpr char Refusal = '?';

} // namespace

void TVoxLoad::SendText(const std::string& text)
{
    TSerCom& port = FProtocol.Port();
    port.WriteBlock(text.data(), static_cast<unsigned>(text.size()));
    port.Send();
}

std::string TVoxLoad::ReadPart()
{
    TSerCom& port = FProtocol.Port();
    std::string part;
    if (port.RxCount() == 0) {
        const int waiting = std::min(port.BytesWaiting(), ReadPartSize);
        if (waiting <= 0)
            return part;
        port.Receive(waiting);
    }
    for (int b = port.GetByte(); b >= 0; b = port.GetByte())
        part.push_back(static_cast<char>(b));
    return part;
}

std::string TVoxLoad::ReadWaiting(std::size_t keep)
{
    std::string answer;
    for (std::size_t read = 0; read < ReadBound;) {
        const std::string part = ReadPart();
        if (part.empty())
            break;
        read += part.size();
        answer.append(part, 0, std::min(part.size(), keep - std::min(keep, answer.size())));
    }
    return answer;
}

void TVoxLoad::MonitorWake()
{
    SendText("*#");
    PauseOrStop(AnswerMs);
    ReadWaiting(0);
    SendText("\r");
    PauseOrStop(AnswerMs);
    ReadWaiting(0);
}

std::string TVoxLoad::MonitorCommand(const std::string& line, const char* refusal)
{
    for (int attempt = 0; attempt < CommandTries; ++attempt) {
        if (attempt > 0) {
            PauseOrStop(RetryMs);
            ++FMonitorResends;
        }
        SendText(line);
        PauseOrStop(AnswerMs);
        std::string answer = ReadWaiting(AnswerKeep);
        if (monitor::EchoAccepts(answer, line))
            return answer;
    }
    Final(refusal);
}

void TVoxLoad::MonitorFill(std::uint32_t address, std::uint32_t value)
{
    MonitorCommand(monitor::FillLine(address, value), LoadText::FillRefused);
}

std::uint32_t TVoxLoad::MonitorDump(std::uint32_t address)
{
    const auto value = monitor::ParseDumpAnswer(MonitorCommand(monitor::DumpLine(address), LoadText::DumpRefused));
    // The value is written back to a control word: a garbled answer must not be.
    if (!value)
        Final(LoadText::DumpUnreadable);
    return *value;
}

int TVoxLoad::GetASCIIFile()
{
    return BuildImage(rtTextPart);
}

int TVoxLoad::GetBinaryFile()
{
    return BuildImage(rtBinaryPart);
}

int TVoxLoad::BuildImage(int recordType)
{
    std::optional<std::vector<std::uint8_t>> image;
    try {
        image = TakeTransferImage(FContainer, recordType, [this] { return Terminated(); });
    } catch (const std::bad_alloc&) {
        return -1;
    }
    if (!image)
        Stopped();
    FImage = std::move(*image);
    FImageSize = static_cast<std::uint32_t>(FImage.size());
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : FImage)
        crc = Crc16CcittStep(crc, b);
    FImageCrc = crc;
    return 0;
}

std::uint32_t TVoxLoad::MonitorLoad(std::uint32_t address, bool textPart)
{
    if ((textPart ? GetASCIIFile() : GetBinaryFile()) != 0)
        Final(textPart ? LoadText::TextPartBuildError : LoadText::BinaryPartBuildError);
    // Nothing to load would call an empty programmer or flash an empty firmware.
    if (FImageSize == 0)
        Final(LoadText::EmptyImage);
    SendText(monitor::LoadLine(address, FImageSize, FImageCrc));
    PauseOrStop(AnswerMs);
    if (!monitor::EchoAccepts(ReadWaiting(AnswerKeep), "LOAD"))
        Final(LoadText::LoadRefused);
    PauseOrStop(AnswerMs);
    FProtocol.Port().FByteWiseSend = false;
    SendImage();
    PauseOrStop(AnswerMs);
    const std::string answer = ReadWaiting(AnswerKeep);
    if (!answer.empty() && answer[0] == Refusal)
        Final(LoadText::QuestionAfterLoad);
    const std::uint32_t size = FImageSize;
    FImage = {};
    return size;
}

void TVoxLoad::SendImage()
{
    TSerCom& port = FProtocol.Port();
    for (std::uint32_t i = 0; i < FImageSize; ++i) {
        port.PutByte(FImage[i]);
        if (i % LoadChunk != 0)
            continue;
        port.Send();
        // Until the bytes have left the line, as a port with a blocking write does: the
        // module's early answer can only come in that time.
        PauseOrStop(static_cast<int>(port.WireTimeLeft()));
        if (port.BytesWaiting() > 0) {
            ReadWaiting(0);
            Final(LoadText::AnswerDuringLoad);
        }
        FProtocol.PostStatus(LoadProgress, static_cast<int>(std::uint64_t{i} * 100 / FImageSize));
    }
    port.Send();
    FProtocol.PostStatus(LoadProgress, 100);
}

bool TVoxLoad::MonitorCall(std::uint32_t address, std::uint32_t parameterAddress)
{
    SendText(monitor::CallLine(address, parameterAddress));
    PauseOrStop(AnswerMs);
    monitor::TCallRouter router;
    for (int silent = 0; !router.Finished() && silent < CallSilentPolls;) {
        if (Terminated())
            Stopped();
        const std::string part = ReadPart();
        if (part.empty()) {
            PauseOrStop(CallPollMs);
            ++silent;
            continue;
        }
        silent = 0;
        for (char c : part) {
            const auto event = router.Feed(c);
            if (event.Percent)
                FProtocol.PostStatus(CallProgress, static_cast<int>(*event.Percent));
            if (event.Finished)
                break;
        }
    }
    return router.Finished();
}

} // namespace vx
