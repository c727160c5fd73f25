#include "FrameLogFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <fstream>
#include <sstream>

namespace vxtest {

std::vector<TFrameLogEntry> TFrameLogFile::Entries() const
{
    std::ifstream in(FPath, std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    std::vector<TFrameLogEntry> entries;
    std::size_t start = 0;
    // A line still being written has no newline yet: it waits for the next read.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        TFrameLogEntry entry;
        entry.Line = text.substr(start, end - start);
        start = end + 1;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(entry.Line)).object();
        entry.TimeUs = o["t_us"].toInteger(-1);
        entry.Received = o["dir"].toString() == "rx";
        entry.Command = o["cmd"].toInt(-1);
        entry.Name = o["name"].toString().toStdString();
        for (const auto& p : o["params"].toArray())
            entry.Params.push_back(p.toInt());
        entry.WellFormed = o["ok"].toBool(false) && entry.TimeUs >= 0;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace vxtest
