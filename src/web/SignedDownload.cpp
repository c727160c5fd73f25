// Downloading into a temporary file, verifying and keeping it.
#include "web/SignedDownload.h"

#include "platform/Paths.h"
#include "web/WebFileList.h"
#include "web/Wininet.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

std::string Folded(const std::string& text)
{
    std::string folded = text;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The temporary file of one download; deleted unless it was kept.
class TTemporaryFile {
public:
    explicit TTemporaryFile(const std::string& folder)
    {
        // mkstemp creates the file exclusively with mode 0600; the leading dot keeps it out of
        // every file pattern the program reads.
        std::string pattern = folder + "/.download-XXXXXX";
        FFd = mkstemp(pattern.data());
        if (FFd >= 0)
            FPath = pattern;
    }
    ~TTemporaryFile()
    {
        if (FFd >= 0)
            close(FFd);
        if (!FPath.empty())
            unlink(FPath.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    bool Open() const { return FFd >= 0; }
    int Fd() const { return FFd; }

    bool WriteAll(const char* data, std::size_t size)
    {
        while (size > 0) {
            const ssize_t written = write(FFd, data, size);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }

    // Gives the file its final name; never replaces a file of that name.
    bool Keep(const std::string& finalPath)
    {
        if (fsync(FFd) != 0)
            return false;
        if (renameat2(AT_FDCWD, FPath.c_str(), AT_FDCWD, finalPath.c_str(), RENAME_NOREPLACE) != 0) {
            // A file system without the flag: a hard link fails just as well on an existing name.
            if ((errno != EINVAL && errno != ENOSYS) || link(FPath.c_str(), finalPath.c_str()) != 0)
                return false;
            unlink(FPath.c_str());
        }
        FPath.clear();
        return true;
    }

private:
    int FFd = -1;
    std::string FPath;
};

bool SignatureVerifies(int fd, const TTrustedKeys& keys, const std::string& signature)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return false;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        static const unsigned char none = 0;
        return keys.Verifies(&none, 0, signature);
    }
    void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED)
        return false;
    const bool ok = keys.Verifies(static_cast<const unsigned char*>(bytes), size, signature);
    munmap(bytes, size);
    return ok;
}

// The signature file's 64 bytes; empty when it is missing or of another size. Throws EWininet
// for a failure that says nothing about the signature (no connection, a stall).
std::string FetchSignature(THTTPClient& client, const std::string& url)
{
    try {
        std::string signature = client.ReadText(url, SignatureFileCap);
        return signature.size() == SignatureSize ? signature : std::string();
    } catch (const EWininet& error) {
        if (error.Status() != 0 || error.TooLarge())
            return {};
        throw;
    }
}

} // namespace

TSignedOutcome DownloadSigned(THTTPClient& client, const std::string& url, const std::string& folder,
                              const std::string& name, const TTrustedKeys& keys, std::uint64_t maxBytes,
                              std::string* failure)
{
    const auto fail = [failure](const std::string& reason) {
        if (failure)
            *failure = reason;
        return TSignedOutcome::Failed;
    };
    if (!IsPlainFileName(name))
        return fail("the name is no plain file name");
    if (!MakeDirs(folder))
        return fail("the folder " + folder + " cannot be made");
    TTemporaryFile file(folder);
    if (!file.Open())
        return fail("no file can be made in " + folder);
    std::string signature;
    try {
        client.Download(url, [&file](const char* data, std::size_t size) { return file.WriteAll(data, size); },
                        maxBytes);
        signature = FetchSignature(client, url + ".sig");
    } catch (const EWininet& error) {
        return fail(error.Reason());
    }
    if (signature.empty())
        return TSignedOutcome::NoSignature;
    if (!SignatureVerifies(file.Fd(), keys, signature))
        return TSignedOutcome::BadSignature;
    return file.Keep(folder + "/" + name) ? TSignedOutcome::Kept : fail("a file of that name is already there");
}

bool NamesExistingFile(const std::string& name, const std::vector<std::string>& folders)
{
    const std::string wanted = Folded(name);
    for (const std::string& folder : folders) {
        std::error_code ec;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (Folded(it->path().filename().string()) == wanted)
                return true;
    }
    return false;
}

} // namespace vx
