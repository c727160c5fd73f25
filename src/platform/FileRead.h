#pragma once
// Opening a file to read it, for every reader of the program: only a regular file is opened,
// and never in a way that blocks. A FIFO, a device, a socket or a folder given as a file
// would otherwise hang the reader in its open or read, or feed it endless bytes.
#include <cstdint>
#include <optional>
#include <string>

namespace vx {

// An open descriptor of a regular file; closed with the object.
class TReadableFile {
public:
    TReadableFile() = default;
    explicit TReadableFile(int fd) : FFd(fd) {}
    ~TReadableFile();
    TReadableFile(TReadableFile&& other) noexcept : FFd(other.Release()) {}
    TReadableFile& operator=(TReadableFile&& other) noexcept;
    TReadableFile(const TReadableFile&) = delete;
    TReadableFile& operator=(const TReadableFile&) = delete;

    int Fd() const { return FFd; }
    bool IsOpen() const { return FFd >= 0; }
    int Release();

private:
    int FFd = -1;
};

struct TFileError {
    // The system's error number, 0 where the refusal is the program's own (not a regular file).
    int Code = 0;
    // In words, for the user.
    std::string Reason;
};

// Opens path for reading when it is a regular file. A FIFO, a device, a socket or a folder is
// refused at once with its reason; so is a path that the open finds changed into one of them.
TReadableFile OpenRegularFile(const std::string& path, TFileError& error);

// The whole content of a regular file, or nothing with the reason in error; a file larger than
// maxSize is refused unread.
std::optional<std::string> ReadRegularFile(const std::string& path, TFileError& error,
                                           std::uint64_t maxSize = UINT64_MAX);

// The words for a system error number ("No such file or directory").
std::string SystemErrorText(int code);

} // namespace vx
