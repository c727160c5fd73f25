#include "FrameLogFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>

namespace vxtest {

namespace {

TFrameLogEntry ParsedEntry(std::string line)
{
    TFrameLogEntry entry;
    entry.Line = std::move(line);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(entry.Line)).object();
    entry.TimeUs = o["t_us"].toInteger(-1);
    entry.Received = o["dir"].toString() == "rx";
    entry.Command = o["cmd"].toInt(-1);
    entry.Name = o["name"].toString().toStdString();
    for (const auto& p : o["params"].toArray())
        entry.Params.push_back(p.toInt());
    entry.WellFormed = o["ok"].toBool(false) && entry.TimeUs >= 0;
    return entry;
}

} // namespace

const std::vector<TFrameLogEntry>& TFrameLogFile::Entries() const
{
    std::ifstream in(FPath, std::ios::binary | std::ios::ate);
    if (!in)
        return FEntries;
    const auto size = static_cast<std::uint64_t>(in.tellg());
    if (size < FBytesRead) {
        // A new log in the same place: read it from its start.
        FEntries.clear();
        FUnfinishedLine.clear();
        FBytesRead = 0;
    }
    in.seekg(static_cast<std::streamoff>(FBytesRead));
    std::stringstream fresh;
    fresh << in.rdbuf();
    const std::string added = fresh.str();
    // What the writer added after the size was taken is read now and counted with it.
    FBytesRead += added.size();
    std::string text = FUnfinishedLine + added;
    std::size_t start = 0;
    // A line still being written has no newline yet: it waits for the next read.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        FEntries.push_back(ParsedEntry(text.substr(start, end - start)));
        start = end + 1;
    }
    FUnfinishedLine = text.substr(start);
    return FEntries;
}

} // namespace vxtest
