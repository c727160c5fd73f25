#pragma once
// Builds zip packages for the program update tests with libzip: any entry names (absolute ones,
// backslashes and ".." included), entries of any unix mode (symbolic links, devices), and
// entries encrypted with a password (AES-256, the method the installed libzip writes; packages
// with the traditional method come from the zip tool).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vxtest {

class TZipPackageBuilder {
public:
    // A file entry; mode, when given, is the full unix mode (type bits included).
    TZipPackageBuilder& File(const std::string& name, const std::string& bytes,
                             std::optional<std::uint32_t> mode = 0100644);
    TZipPackageBuilder& Folder(const std::string& name);
    TZipPackageBuilder& Link(const std::string& name, const std::string& target);
    // Encrypts every file entry with this password.
    TZipPackageBuilder& Password(const std::string& password);

    // Writes the package; throws std::runtime_error when libzip fails.
    void Write(const std::string& path) const;
    // The package's bytes.
    std::string Bytes() const;

private:
    struct TEntry {
        std::string Name;
        std::string Bytes;
        std::optional<std::uint32_t> Mode;
        bool Folder = false;
    };
    std::vector<TEntry> FEntries;
    std::string FPassword;
};

} // namespace vxtest
