/*
 * Keeps typed values in an INI file through QSettings, with one such object shared by a store and
 * the sub-key stores made from it, each adding its own group to the key. Writers put a type prefix
 * before the value; readers fetch the stored text, check the prefix and set the caller's variable
 * only on success. Names are escaped on the way in and unescaped when listed. Changes wait in
 * QSettings until it writes them, at the latest when the last store sharing it is destroyed,
 * unless Flush asks sooner.
 */
#include "platform/qt/SettingsStore.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <climits>

namespace vx {
namespace {

// Each value is stored as text with its type in front, because an INI file keeps no types.
// A value without one of these prefixes was written by hand and reads as text.
constexpr std::string_view IntPrefix = "int:";
constexpr std::string_view TextPrefix = "text:";
constexpr std::string_view BinaryPrefix = "hex:";

bool StartsWith(const std::string& text, std::string_view prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed first.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsTyped(const std::string& stored)
{
    return StartsWith(stored, IntPrefix) || StartsWith(stored, TextPrefix) || StartsWith(stored, BinaryPrefix);
}

// QSettings reads '/' and '\' in a key as group separators; value names may hold either.
QString EscapeName(const std::string& name)
{
    std::string escaped;
    for (char c : name) {
        // The percent sign is escaped too, or a name that really holds "%2F" would come back as a
        // slash. "a/b%" becomes "a%2Fb%25".
        if (c == '%')
            escaped += "%25";
        else if (c == '/')
            escaped += "%2F";
        else if (c == '\\')
            escaped += "%5C";
        else
            escaped += c;
    }
    return QString::fromStdString(escaped);
}

std::string UnescapeName(const QString& key)
{
    const std::string text = key.toStdString();
    std::string name;
    // A single pass, with a decoded sign never looked at again: "%252F" gives "%2F", not "/".
    // Other percent sequences stay as they are.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view code = std::string_view(text).substr(i, 3);
        if (code == "%25")
            name += '%', i += 2;
        else if (code == "%2F")
            name += '/', i += 2;
        else if (code == "%5C")
            name += '\\', i += 2;
        else
            name += text[i];
    }
    return name;
}

std::string FileNameOf(const std::string& keyPath)
{
    const auto separator = keyPath.find_last_of('\\');
    std::string app = separator == std::string::npos ? keyPath : keyPath.substr(separator + 1);
    // "Software\Halvex\Veltrix" gives "Veltrix"; an empty path or one ending in a backslash gives
    // "Settings".
    return app.empty() ? std::string("Settings") : app;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString KeyOf(const std::string& group, const std::string& name)
{
    // The group is already escaped part by part, so its slashes are real separators; only the name
    // is escaped here.
    const QString escaped = EscapeName(name);
    return group.empty() ? escaped : QString::fromStdString(group) + '/' + escaped;
}

// The stored text of a value, before its type is looked at.
TReadStatus ReadStored(const QSettings& settings, const QString& key, std::string& stored)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return TReadStatus::Missing;
    // A hand-written value with a comma reads as a list; that is no value of ours.
    if (value.typeId() != QMetaType::QString)
        return TReadStatus::Unreadable;
    stored = value.toString().toStdString();
    return TReadStatus::Ok;
}

} // namespace

TSettingsStore::TSettingsStore(const std::string& keyPath)
{
    const std::string dir = ConfigDir();
    MakeDirs(dir, 0700);
    const QString file = QString::fromStdString(dir + "/" + FileNameOf(keyPath) + ".conf");
    FSettings = std::make_shared<QSettings>(file, QSettings::IniFormat);
}

TSettingsStore::TSettingsStore(std::shared_ptr<QSettings> settings, std::string group)
    : FSettings(std::move(settings)), FGroup(std::move(group))
{
}

TSettingsStore::~TSettingsStore() = default;

std::unique_ptr<const TSettingsStore> TSettingsStore::OpenReadOnly(const std::string& filePath)
{
    auto settings = std::make_shared<QSettings>(QString::fromStdString(filePath), QSettings::IniFormat);
    // Starts at the file's top level with an empty group. The constructor is private, which
    // std::make_unique could not reach.
    return std::unique_ptr<const TSettingsStore>(new TSettingsStore(std::move(settings), {}));
}

std::unique_ptr<TSettingsStore> TSettingsStore::SubKey(const std::string& name) const
{
    // A sub-key path "A\B" is nested groups; each part is escaped like a value name.
    std::string group = FGroup;
    // Empty parts are skipped, so leading, trailing and doubled backslashes make no group. "A\B"
    // below group "G" gives "G/A/B", and an empty name gives the same group again.
    std::size_t start = 0;
    while (start <= name.size()) {
        auto end = name.find('\\', start);
        if (end == std::string::npos)
            end = name.size();
        if (end > start) {
            if (!group.empty())
                group += '/';
            group += EscapeName(name.substr(start, end - start)).toStdString();
        }
        start = end + 1;
    }
    // The new store holds the same QSettings object, so a value written through either is seen by
    // both at once, and the sub-key may outlive its parent.
    return std::unique_ptr<TSettingsStore>(new TSettingsStore(FSettings, group));
}

TReadStatus TSettingsStore::ReadInt(const std::string& name, int& value) const
{
    std::string stored;
    if (const auto status = ReadStored(*FSettings, KeyOf(FGroup, name), stored); status != TReadStatus::Ok)
        return status;
    // Unlike text, an int needs its prefix: a hand-written "5" is Unreadable here.
    if (!StartsWith(stored, IntPrefix))
        return TReadStatus::Unreadable;
    const auto number = ParseInt(std::string_view(stored).substr(IntPrefix.size()));
    // The range is checked before narrowing, so "int:2147483648" is Unreadable instead of wrapping
    // to a negative number.
    if (!number || *number < INT_MIN || *number > INT_MAX)
        return TReadStatus::Unreadable;
    value = static_cast<int>(*number);
    return TReadStatus::Ok;
}

TReadStatus TSettingsStore::ReadText(const std::string& name, std::string& value) const
{
    std::string stored;
    if (const auto status = ReadStored(*FSettings, KeyOf(FGroup, name), stored); status != TReadStatus::Ok)
        return status;
    // Only the first prefix is taken off: "text:int:5" reads as "int:5", while a stored "int:5" is
    // a number and is refused as text.
    if (StartsWith(stored, TextPrefix))
        value = stored.substr(TextPrefix.size());
    else if (!IsTyped(stored))
        value = stored;
    else
        return TReadStatus::Unreadable;
    return TReadStatus::Ok;
}

TReadStatus TSettingsStore::ReadBinary(const std::string& name, std::vector<std::uint8_t>& value) const
{
    std::string stored;
    if (const auto status = ReadStored(*FSettings, KeyOf(FGroup, name), stored); status != TReadStatus::Ok)
        return status;
    std::vector<std::uint8_t> decoded;
    if (!DecodeBinarySetting(stored, decoded))
        return TReadStatus::Unreadable;
    value = std::move(decoded);
    return TReadStatus::Ok;
}

void TSettingsStore::WriteInt(const std::string& name, int value)
{
    FSettings->setValue(KeyOf(FGroup, name), QString::fromStdString(std::string(IntPrefix) + FormatInt(value)));
}

void TSettingsStore::WriteText(const std::string& name, const std::string& value)
{
    FSettings->setValue(KeyOf(FGroup, name), QString::fromStdString(std::string(TextPrefix) + value));
}

void TSettingsStore::WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value)
{
    FSettings->setValue(KeyOf(FGroup, name), QString::fromStdString(EncodeBinarySetting(value)));
}

bool TSettingsStore::ValueExists(const std::string& name) const
{
    // Tells only that the key is there; a value that no reader accepts counts as well.
    return FSettings->contains(KeyOf(FGroup, name));
}

void TSettingsStore::DeleteValue(const std::string& name)
{
    // QSettings removes whatever lies below the key too, so a sub-key of the same name goes with
    // the value.
    FSettings->remove(KeyOf(FGroup, name));
}

std::vector<std::string> TSettingsStore::ValueNames() const
{
    std::vector<std::string> names;
    // childKeys() lists the current group only. The group must be left again, because the stores
    // sharing this object build their keys from the top level.
    if (!FGroup.empty())
        FSettings->beginGroup(QString::fromStdString(FGroup));
    const QStringList keys = FSettings->childKeys();
    if (!FGroup.empty())
        FSettings->endGroup();
    for (const QString& key : keys)
        names.push_back(UnescapeName(key));
    return names;
}

bool TSettingsStore::Flush()
{
    // sync() also takes in changes that other programs made to the file in the meantime.
    FSettings->sync();
    return FSettings->status() == QSettings::NoError;
}

std::string TSettingsStore::FilePath() const
{
    return FSettings->fileName().toStdString();
}

std::string EncodeBinarySetting(const std::vector<std::uint8_t>& value)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string stored(BinaryPrefix);
    stored.reserve(stored.size() + 2 * value.size());
    for (std::uint8_t byte : value) {
        // High digit first: the bytes 10 and 255 are stored as "hex:0aff".
        stored += Digits[byte >> 4];
        stored += Digits[byte & 0x0F];
    }
    return stored;
}

bool DecodeBinarySetting(const std::string& stored, std::vector<std::uint8_t>& value)
{
    if (!StartsWith(stored, BinaryPrefix))
        return false;
    const std::size_t start = BinaryPrefix.size();
    // An even count keeps the read of the second digit inside the text. The bare prefix passes and
    // decodes to no bytes.
    if ((stored.size() - start) % 2 != 0)
        return false;
    // Collected apart, so a bad digit halfway leaves the caller's value as it was.
    std::vector<std::uint8_t> decoded;
    decoded.reserve((stored.size() - start) / 2);
    for (std::size_t i = start; i < stored.size(); i += 2) {
        const int high = HexDigit(stored[i]);
        const int low = HexDigit(stored[i + 1]);
        if (high < 0 || low < 0)
            return false;
        decoded.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    value = std::move(decoded);
    return true;
}

} // namespace vx
