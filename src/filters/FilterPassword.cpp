/*
 * Makes and checks salted SHA-256 hashes of a word and chooses which stored hash applies.
 * ExpectedFilterPassword takes the stored text from the settings or the built-in values;
 * FilterPasswordMatches takes such a text apart and hashes the entered word with the salt found in
 * it. No state is kept between calls.
 */
#include "filters/FilterPassword.h"

#include "platform/qt/SettingsStore.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace vx {

const char* const FilterPasswordSetting = "FilterPassword";
const char* const FilterPasswordDefaultSetting = "FilterPasswordDefault";

namespace {

const char* const BuiltInExpected =
    "sha256:5f1c0e9a73b24d68a1e2c3f405162738:1a46ca987a4be1e8943d1765f29cf765ded7b6f620a4eda06889c8be0c4c34ae";
const char* const BuiltInFallback =
    "sha256:a4b9d2e07c1f3856b2d4e6f8091a2b3c:8b7a1dcaa418a80eba022cdbaabefde9b11ba5de2d8a02ae581ab0e5524bc0b9";

// Two digits make one byte, so an odd length is refused, as is an empty text: "0aFF" passes, "abc"
// does not.
bool IsHex(const std::string& text)
{
    return !text.empty() && text.size() % 2 == 0 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Reports empty only for a value that was read and has no text. A missing setting gives the
// built-in value with empty false, so the caller can tell the two cases apart.
std::string Setting(const TSettingsStore* settings, const char* name, const char* builtIn, bool& empty)
{
    std::string value;
    empty = false;
    if (!settings || settings->ReadText(name, value) != TReadStatus::Ok)
        return builtIn;
    empty = value.empty();
    return value;
}

} // namespace

std::string HashFilterPassword(const std::string& word, const std::string& saltHex)
{
    // The salt goes in as decoded bytes, ahead of the word. Another order, or hashing the hex text
    // itself, would make the stored values stop matching.
    QByteArray data = QByteArray::fromHex(QByteArray::fromStdString(saltHex));
    data.append(QByteArray::fromStdString(word));
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    return "sha256:" + saltHex + ":" + digest.toStdString();
}

bool FilterPasswordMatches(const std::string& stored, const std::string& word)
{
    const std::string prefix = "sha256:";
    if (stored.rfind(prefix, 0) != 0)
        return false;
    // The search starts behind the prefix, which has a colon of its own.
    const std::size_t colon = stored.find(':', prefix.size());
    if (colon == std::string::npos)
        return false;
    const std::string salt = stored.substr(prefix.size(), colon - prefix.size());
    const std::string digest = stored.substr(colon + 1);
    // A SHA-256 digest is 32 bytes, so 64 hex digits. The salt is checked because fromHex skips
    // characters that are not hex instead of failing.
    if (!IsHex(salt) || !IsHex(digest) || digest.size() != 64)
        return false;
    // Compared in lower case hex, as the hash is written.
    return QByteArray::fromStdString(HashFilterPassword(word, salt)) ==
           QByteArray::fromStdString(prefix + salt + ":").append(QByteArray::fromStdString(digest).toLower());
}

std::string ExpectedFilterPassword(const TSettingsStore* settings)
{
    bool empty = false;
    const std::string expected = Setting(settings, FilterPasswordSetting, BuiltInExpected, empty);
    if (!empty)
        return expected;
    return Setting(settings, FilterPasswordDefaultSetting, BuiltInFallback, empty);
}

} // namespace vx
