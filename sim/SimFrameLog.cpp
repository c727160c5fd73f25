/*
 * Formats traffic as JSON lines and appends them to a file. The instance methods subtract the
 * log's start from the time given, let a static formatter build the line and pass it to one locked
 * writer; the formatters touch no file, so they can be used alone. Received frames come in already
 * parsed, while replies are plain bytes that are decoded here to choose between parameters and a
 * raw dump.
 */
#include "SimFrameLog.h"

#include <stdexcept>

namespace vxsim {

namespace {

constexpr std::uint8_t EndSync = 0xAA;

const char* RequestName(std::uint8_t command)
{
    switch (command) {
    case 'P': return "read";
    case 'R': return "write";
    case 'Q': return "page";
    case '_': return "module-status";
    case ']': return "info-block";
    case 'T': return "stop";
    case 'U': return "sync";
    case 'V': return "save";
    case 'W': return "reset";
    default: return nullptr;
    }
}

std::string Numbers(const std::vector<std::uint8_t>& values)
{
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += std::to_string(values[i]);
    }
    return text + "]";
}

// The pair values of a reply, or false when the bytes are no well-formed frame.
bool DecodeReply(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& params)
{
    if (bytes.size() < 3 || bytes[0] != bytes[1] || bytes[1] != bytes[2])
        return false;
    if (bytes.size() == 3)
        return true;  // an acknowledgement
    for (std::size_t i = 3; i + 1 < bytes.size(); i += 2) {
        // The end sync must close the buffer: 82 82 82 0 255 170 170 decodes to the single value
        // 0, but one more byte after it makes the reply malformed.
        if (bytes[i] == EndSync && bytes[i + 1] == EndSync)
            return i + 2 == bytes.size();
        if (bytes[i + 1] != 255 - bytes[i])
            return false;
        params.push_back(bytes[i]);
    }
    return false;
}

} // namespace

// Times are steady-clock microseconds like those of the frames, so bytes that arrived before the
// log was opened get a negative t_us.
TSimFrameLog::TSimFrameLog(const std::string& path) : FFile(std::fopen(path.c_str(), "w")), FStartUs(SteadyNowUs())
{
    if (!FFile)
        throw std::runtime_error("cannot write the frame log " + path);
}

TSimFrameLog::~TSimFrameLog()
{
    std::fclose(FFile);
}

std::string TSimFrameLog::ReceivedLine(const TSimFrame& frame, std::int64_t tUs)
{
    std::string line = "{\"t_us\":" + std::to_string(tUs) + ",\"dir\":\"rx\",\"cmd\":" + std::to_string(frame.Command);
    if (const char* name = RequestName(frame.Command))
        line += std::string(",\"name\":\"") + name + "\"";
    return line + ",\"params\":" + Numbers(frame.Params) + ",\"ok\":true}";
}

std::string TSimFrameLog::RejectedLine(const std::vector<std::uint8_t>& bytes, std::int64_t tUs)
{
    return "{\"t_us\":" + std::to_string(tUs) + ",\"dir\":\"rx\",\"ok\":false,\"raw\":" + Numbers(bytes) + "}";
}

std::string TSimFrameLog::SentLine(const std::vector<std::uint8_t>& bytes, std::int64_t tUs)
{
    std::vector<std::uint8_t> params;
    const bool ok = DecodeReply(bytes, params);
    std::string line = "{\"t_us\":" + std::to_string(tUs) + ",\"dir\":\"tx\"";
    // An empty reply has no command byte to show; it decodes as not ok and is logged with an empty
    // raw list.
    if (!bytes.empty())
        line += ",\"cmd\":" + std::to_string(bytes[0]);
    if (ok)
        return line + ",\"params\":" + Numbers(params) + ",\"ok\":true}";
    return line + ",\"ok\":false,\"raw\":" + Numbers(bytes) + "}";
}

void TSimFrameLog::Received(const TSimFrame& frame)
{
    Write(ReceivedLine(frame, frame.ReceivedUs - FStartUs));
}

void TSimFrameLog::Rejected(const TSimRejected& bytes)
{
    Write(RejectedLine(bytes.Bytes, bytes.ReceivedUs - FStartUs));
}

void TSimFrameLog::Sent(const std::vector<std::uint8_t>& bytes, std::int64_t atUs)
{
    Write(SentLine(bytes, atUs - FStartUs));
}

void TSimFrameLog::Write(const std::string& line)
{
    // Keeps a line and its newline together when two threads log at once.
    std::lock_guard lock(FMutex);
    std::fputs(line.c_str(), FFile);
    std::fputc('\n', FFile);
    std::fflush(FFile);
}

} // namespace vxsim
