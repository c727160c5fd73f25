#pragma once
// Typed settings in place of the registry: "Software\Halvex\<App>" is the INI file
// $XDG_CONFIG_HOME/Halvex/<App>.conf. Values are int, text (UTF-8) or binary; a read tells a
// missing value from one that exists but cannot be read as the type asked for.
// GUI thread, or any one thread at a time per store.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace vx {

enum class TReadStatus { Ok, Missing, Unreadable };

class TSettingsStore {
public:
    // keyPath like "Software\\Halvex\\Veltrix"; the last part names the file.
    explicit TSettingsStore(const std::string& keyPath);
    ~TSettingsStore();
    TSettingsStore(const TSettingsStore&) = delete;
    TSettingsStore& operator=(const TSettingsStore&) = delete;

    // A named settings file opened for reading only (defaults shipped with the program); the
    // returned store is const, so nothing is ever written back to the file.
    static std::unique_ptr<const TSettingsStore> OpenReadOnly(const std::string& filePath);

    // A sub-key ("MRUList"): a group of the same file.
    std::unique_ptr<TSettingsStore> SubKey(const std::string& name) const;

    TReadStatus ReadInt(const std::string& name, int& value) const;
    TReadStatus ReadText(const std::string& name, std::string& value) const;
    TReadStatus ReadBinary(const std::string& name, std::vector<std::uint8_t>& value) const;

    void WriteInt(const std::string& name, int value);
    void WriteText(const std::string& name, const std::string& value);
    void WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value);

    bool ValueExists(const std::string& name) const;
    void DeleteValue(const std::string& name);
    std::vector<std::string> ValueNames() const;
    // Writes to disk now; false when the file cannot be written.
    bool Flush();

    std::string FilePath() const;

private:
    TSettingsStore(std::shared_ptr<QSettings> settings, std::string group);
    std::shared_ptr<QSettings> FSettings;
    std::string FGroup;
};

// Decodes the stored form of a binary value; exposed for the fuzz target.
bool DecodeBinarySetting(const std::string& stored, std::vector<std::uint8_t>& value);
std::string EncodeBinarySetting(const std::vector<std::uint8_t>& value);

} // namespace vx
