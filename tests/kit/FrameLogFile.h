#pragma once
// The simulated motor's frame log (vxsim --log) as a test reads it while it grows: whole lines
// only, each a frame received ("rx") or sent ("tx").
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct TFrameLogEntry {
    std::int64_t TimeUs = 0;
    bool Received = false;
    int Command = -1;        // the header byte; -1 for bytes that made no frame
    std::string Name;        // "read", "write", "page" ... for known requests
    std::vector<int> Params;
    bool WellFormed = false;
    std::string Line;        // as written, for messages

    bool IsRead(int reg) const { return Received && Name == "read" && Params.size() >= 2 && Params[1] == reg; }
};

class TFrameLogFile {
public:
    explicit TFrameLogFile(std::string path) : FPath(std::move(path)) {}
    // Every whole line so far; a line that is no JSON object comes back not well formed. Lines
    // read before are kept, so that a test polling a long log parses each line once and leaves
    // the processors to the programs it watches.
    const std::vector<TFrameLogEntry>& Entries() const;
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
    mutable std::vector<TFrameLogEntry> FEntries;
    mutable std::uint64_t FBytesRead = 0;
    mutable std::string FUnfinishedLine;
};

} // namespace vxtest
