// Splitting the web server's list files into plain file names.
#include "web/WebFileList.h"

namespace vx {

namespace {

constexpr std::size_t MaxLastLineLength = 100;

// The unsigned cast keeps UTF-8 bytes of 128 and up from counting as blanks where char is signed.
std::string Trimmed(const std::string& text)
{
    auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

void AddEntry(std::vector<std::string>& entries, const std::string& line)
{
    // Trimmed before the name check, because the CR of a CRLF line is a control character and
    // would get the entry dropped.
    std::string entry = Trimmed(line);
    if (!entry.empty() && IsPlainFileName(entry))
        entries.push_back(std::move(entry));
}

} // namespace

bool IsPlainFileName(const std::string& name)
{
    // Only the whole names "." and ".." are refused here; "a..b" passes, since without a separator
    // it cannot leave the folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == ':' || code < 32 || code == 127)
            return false;
    }
    return true;
}

std::vector<std::string> WebFileList(const std::string& text)
{
    std::vector<std::string> entries;
    // An LF that ends the text starts no further line: the line before it is the last one.
    const std::size_t searchEnd = text.empty() ? 0 : text.size() - 1;
    // For "a", LF, "b", LF the search starts at index 2 and finds the LF at 1, so the last line
    // starts at 2. The zero case keeps searchEnd - 1 from wrapping around.
    const std::size_t lastBreak = searchEnd == 0 ? std::string::npos : text.rfind('\n', searchEnd - 1);
    const std::size_t lastStart = lastBreak == std::string::npos ? 0 : lastBreak + 1;

    std::size_t start = 0;
    while (start < lastStart) {
        // Always finds an LF, because the character before lastStart is one.
        const std::size_t end = text.find('\n', start);
        AddEntry(entries, text.substr(start, end - start));
        start = end + 1;
    }
    AddEntry(entries, text.substr(lastStart, MaxLastLineLength));
    return entries;
}

std::vector<std::string> WebFileList(const std::string& text, bool (*keep)(const std::string& name))
{
    std::vector<std::string> kept;
    // The names are moved out of the temporary list, so keep must judge each one before the move.
    for (std::string& name : WebFileList(text))
        if (keep(name))
            kept.push_back(std::move(name));
    return kept;
}

} // namespace vx
