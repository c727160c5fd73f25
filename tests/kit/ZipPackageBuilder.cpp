/*
 * Collects entries in call order and turns them into a zip archive with libzip. Nothing touches
 * the disk until Write, which can run repeatedly because it leaves the builder unchanged. Bytes
 * goes through Write and a temporary file to return the archive in memory.
 */
#include "ZipPackageBuilder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace vxtest {

TZipPackageBuilder& TZipPackageBuilder::File(const std::string& name, const std::string& bytes,
                                             std::optional<std::uint32_t> mode)
{
    FEntries.push_back({name, bytes, mode, false});
    return *this;
}

TZipPackageBuilder& TZipPackageBuilder::Folder(const std::string& name)
{
    // The octal mode is the Unix directory type plus permissions 755.
    FEntries.push_back({name, {}, 040755, true});
    return *this;
}

TZipPackageBuilder& TZipPackageBuilder::Link(const std::string& name, const std::string& target)
{
    // A symbolic link is stored as an entry whose content is the target path; the link type in the
    // mode marks it as one.
    FEntries.push_back({name, target, 0120777, false});
    return *this;
}

TZipPackageBuilder& TZipPackageBuilder::Password(const std::string& password)
{
    FPassword = password;
    return *this;
}

void TZipPackageBuilder::Write(const std::string& path) const
{
    // ZIP_EXCL makes zip_open fail on an existing file, so an earlier one is removed first.
    std::filesystem::remove(path);
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive)
        throw std::runtime_error("zip_open failed: " + std::to_string(code));
    auto fail = [archive](const std::string& what) {
        // The error text belongs to the archive, so it is copied before the discard frees it.
        const std::string text = what + ": " + zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error(text);
    };
    for (const TEntry& entry : FEntries) {
        zip_int64_t index = -1;
        if (entry.Folder) {
            index = zip_dir_add(archive, entry.Name.c_str(), ZIP_FL_ENC_RAW);
        } else {
            // The final 0 leaves the buffer with FEntries. libzip reads it only in zip_close, so
            // the entries must stay unchanged until then.
            zip_source_t* source = zip_source_buffer(archive, entry.Bytes.data(), entry.Bytes.size(), 0);
            if (!source)
                fail("zip_source_buffer");
            index = zip_file_add(archive, entry.Name.c_str(), source, ZIP_FL_ENC_RAW);
            // zip_file_add takes over the source only on success; after a failure it is still ours
            // to free.
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0)
            fail("adding " + entry.Name);
        const auto at = static_cast<zip_uint64_t>(index);
        // The Unix mode sits in the upper 16 bits of the attributes: 0120777 is 0xA1FF and is
        // stored as 0xA1FF0000.
        if (entry.Mode && zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, *entry.Mode << 16) != 0)
            fail("attributes of " + entry.Name);
        // Entries without a mode are marked as DOS ones, so they carry no Unix permissions.
        if (!entry.Mode && zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_DOS, 0) != 0)
            fail("attributes of " + entry.Name);
        if (!FPassword.empty() && !entry.Folder &&
            zip_file_set_encryption(archive, at, ZIP_EM_AES_256, FPassword.c_str()) != 0)
            fail("encrypting " + entry.Name);
    }
    // A failed zip_close leaves the archive open, so fail can still read its error and discard it.
    if (zip_close(archive) != 0)
        fail("zip_close");
}

std::string TZipPackageBuilder::Bytes() const
{
    char pattern[] = "/tmp/vx-package-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0)
        throw std::runtime_error("no temporary file");
    close(fd);
    // mkstemp supplies the unique stem; the archive itself is written under that name with ".zip"
    // added.
    const std::string path = std::string(pattern) + ".zip";
    std::filesystem::remove(pattern);
    try {
        Write(path);
    } catch (...) {
        std::filesystem::remove(path);
        throw;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    return bytes.str();
}

} // namespace vxtest
