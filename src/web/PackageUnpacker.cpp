/*
 * Unpacks an update archive into a staging folder through libzip, but only after its whole listing
 * has been accepted. UnpackPackage opens the archive, sets the password, has ReadEntries copy the
 * listing and passes that to CheckPackageEntries; then it creates folders and files in archive
 * order. The helpers rely on that check for their names and sizes. Failures surface as
 * std::runtime_error with a full sentence for the user, and the archive and entry handles are
 * released by their smart pointers.
 */
#include "web/PackageUnpacker.h"

#include "web/PackageEntries.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace vx {

namespace {

// What a libzip error says of the package, as the end of a sentence.
std::string ZipErrorText(int code)
{
    switch (code) {
    case ZIP_ER_NOZIP: return "it is not a zip archive";
    case ZIP_ER_WRONGPASSWD: return "its password does not match the program's";
    case ZIP_ER_NOPASSWD: return "it needs a password and none is set";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC: return "it is damaged";
    case ZIP_ER_WRITE: return "a file could not be written in the staging folder";
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return "it cannot be read";
    case ZIP_ER_MEMORY: return "there is not enough memory";
    case ZIP_ER_COMPNOTSUPP: return "it is compressed in a way the program does not support";
    case ZIP_ER_ENCRNOTSUPP: return "it is encrypted in a way the program does not support";
    default: {
        // The message belongs to the error object, so it is copied into a string before
        // zip_error_fini frees it.
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return "the unpacker reports: " + text;
    }
    }
}

[[noreturn]] void ThrowZipError(int code)
{
    throw std::runtime_error("The update package cannot be unpacked: " + ZipErrorText(code) + ".");
}

[[noreturn]] void ThrowArchiveError(zip_t* archive)
{
    ThrowZipError(zip_error_code_zip(zip_get_error(archive)));
}

// zip_discard closes the archive without writing anything back, which suits one opened only for
// reading.
struct TArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct TEntryCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using TArchive = std::unique_ptr<zip_t, TArchiveCloser>;
using TEntryFile = std::unique_ptr<zip_file_t, TEntryCloser>;

TArchive OpenArchive(const std::string& package)
{
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers while opening, so an inconsistent
    // package fails here, before any file is created.
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        ThrowZipError(code);
    return TArchive(archive);
}

// An entry's position in the result is its index in the archive, which UnpackPackage uses to open
// it. With 50000 entries only 10001 are read, just enough for CheckPackageEntries to refuse the
// count.
std::vector<SPackageEntry> ReadEntries(zip_t* archive)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        ThrowArchiveError(archive);
    // Refused before the directory is walked: the check itself names the limit.
    std::vector<SPackageEntry> entries(std::min<zip_uint64_t>(static_cast<zip_uint64_t>(count), MaxPackageEntries + 1));
    for (zip_uint64_t index = 0; index < entries.size(); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The raw flag gives the name as stored, without character set conversion, so the bytes
        // checked are the bytes used for the path.
        if (zip_stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            ThrowArchiveError(archive);
        SPackageEntry& entry = entries[index];
        entry.Name = stat.name;
        entry.Size = stat.size;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
            ThrowArchiveError(archive);
        // Archives made on unix keep the mode in the upper 16 bits: 0x81A40000 gives 0x81A4, octal
        // 100644, a regular file. A zero mode counts as none, and the name then decides.
        if (system == ZIP_OPSYS_UNIX && (attributes >> 16) != 0) {
            entry.HasUnixMode = true;
            entry.UnixMode = attributes >> 16;
        }
    }
    return entries;
}

// back() needs a name that is not empty, which CheckPackageEntries has ensured by the time this is
// called.
bool IsFolder(const SPackageEntry& entry)
{
    return entry.HasUnixMode ? S_ISDIR(entry.UnixMode) : entry.Name.back() == '/';
}

// Creates every folder on the way to path (names already checked: no "..", nothing absolute).
void MakeParents(const std::string& folder, const std::string& path)
{
    // For "a/b/c.txt" this makes "a", then "a/b". Entries share parents, so a folder that already
    // exists is no error. The folder itself is not created here and must exist.
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = folder + "/" + path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            ThrowZipError(ZIP_ER_WRITE);
    }
}

// Repeats after short writes and interrupted calls until all bytes are out; false leaves the file
// incomplete.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void UnpackFile(zip_t* archive, zip_uint64_t index, const SPackageEntry& entry, const std::string& target)
{
    TEntryFile file(zip_fopen_index(archive, index, 0));
    if (!file)
        ThrowArchiveError(archive);
    // Exclusive and never through a link: the staging folder was emptied, so nothing is replaced.
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // A second entry of the same name also ends here, because the file already exists.
    if (fd < 0)
        ThrowZipError(ZIP_ER_WRITE);
    std::vector<char> buffer(64 * 1024);
    std::uint64_t total = 0;
    // Errors are noted rather than thrown inside the loop, so that the descriptor is closed first.
    int failure = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) {
            failure = zip_error_code_zip(zip_file_get_error(file.get()));
            break;
        }
        if (got == 0)
            break;
        total += static_cast<std::uint64_t>(got);
        // The header's size bounds what is written, whatever the data stream claims.
        if (total > entry.Size) {
            failure = ZIP_ER_INCONS;
            break;
        }
        if (!WriteAll(fd, buffer.data(), static_cast<std::size_t>(got))) {
            failure = ZIP_ER_WRITE;
            break;
        }
    }
    // The loop stops a stream that is too long; this catches one that ends early. An entry listed
    // with 100 bytes must deliver exactly 100.
    if (failure == 0 && total != entry.Size)
        failure = ZIP_ER_INCONS;
    // A write error may show only on close, so it counts too, but it does not hide an earlier
    // failure.
    if (close(fd) != 0 && failure == 0)
        failure = ZIP_ER_WRITE;
    if (failure != 0)
        ThrowZipError(failure);
}

} // namespace

// The folder must exist and hold none of the package's files. A failure while unpacking throws and
// leaves the entries already written, so the folder's content is usable only after a normal
// return.
void UnpackPackage(const std::string& package, const std::string& folder, const std::string& password)
{
    TArchive archive = OpenArchive(package);
    // Null means no password: an encrypted entry then fails when opened, with the text that none
    // is set.
    if (zip_set_default_password(archive.get(), password.empty() ? nullptr : password.c_str()) != 0)
        ThrowArchiveError(archive.get());
    const std::vector<SPackageEntry> entries = ReadEntries(archive.get());
    const std::string refusal = CheckPackageEntries(entries);
    // The refusal is thrown before the first folder is made, so a refused package leaves the
    // staging folder untouched.
    if (!refusal.empty())
        throw std::runtime_error(refusal);
    for (zip_uint64_t index = 0; index < entries.size(); ++index) {
        const SPackageEntry& entry = entries[index];
        std::string name = entry.Name;
        MakeParents(folder, name);
        if (IsFolder(entry)) {
            if (name.back() == '/')
                name.pop_back();
            const std::string path = folder + "/" + name;
            // For "a/b/" MakeParents has already made "a/b", and an earlier entry may have needed
            // the folder too, so an existing one is accepted.
            if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
                ThrowZipError(ZIP_ER_WRITE);
            continue;
        }
        UnpackFile(archive.get(), index, entry, folder + "/" + name);
    }
}

} // namespace vx
