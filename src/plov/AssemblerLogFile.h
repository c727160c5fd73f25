#pragma once
// The assembler log file, written over in place from one code generation to the next. Emptying it
// and writing it anew made the file system free its blocks (a discard, where the disk is mounted
// so) and wait for the write-back of the previous log, on every generation: megabytes for a large
// program, and a cost that swung with the disk. A new assembler sets the previous log aside under
// a spare name, which leaves the log empty; its link takes the spare back and writes over it.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

namespace vx {

class TAssemblerLogFile {
public:
    // Leaves an empty log at path (nothing when path is empty).
    explicit TAssemblerLogFile(std::string path);
    // Removes a spare no link took back.
    ~TAssemblerLogFile();
    TAssemblerLogFile(const TAssemblerLogFile&) = delete;
    TAssemblerLogFile& operator=(const TAssemblerLogFile&) = delete;

    // The log, open for writing from its first byte; null when it cannot be opened.
    std::unique_ptr<std::ofstream> OpenForLink();
    // Closes the log and cuts off what is left of the previous one past the written end.
    void Close(std::unique_ptr<std::ofstream>& log);

    const std::string& Path() const { return FPath; }

private:
    std::string SparePath() const;

    std::string FPath;
    bool FSpare = false;
};

} // namespace vx
