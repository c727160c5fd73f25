/*
 * Keeps writer and checker in one place, so that both processes are built from the same
 * expectations. Texts come from one table and the large binary from one function, but the ints and
 * the MRUList entries are literals in both functions and must be changed together.
 * WriteSharedSettings does not flush: its caller has to, before another process reads the file.
 */
#pragma once
// The values that the settings tests hand from one process to another: one side writes them,
// the other checks them after reading the file anew.
#include "platform/qt/SettingsStore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct TSharedText {
    const char* Name;
    const char* Value;
};

// Names and texts that an INI file must keep apart from its own syntax.
inline const TSharedText SharedTexts[] = {
    {"Language", "Deutsch – ²µ€ äöü"},
    {"pdfVOXManual", "/home/user/My Manuals/VOX, rev. 2.pdf"},
    {"Blanks", "  leading and trailing  "},
    {"Quotes", "say \"hi\"; # not a comment = no key"},
    {"Lines", "first\nsecond\tthird\\"},
    {"Looks typed", "int:5"},
    {"Empty", ""},
    {"@Variant(x)", "@ByteArray(abc)"},
    {"Slash/Back\\Percent%25 [x]", "name with separators"},
    {"[General]", "a section header as a name"},
};

// Holds each byte value once, in falling order: bytes[0] is 255 and bytes[255] is 0. No value can
// get lost in the text form unnoticed.
inline std::vector<std::uint8_t> SharedBinary()
{
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[i] = static_cast<std::uint8_t>(255 - i);
    return bytes;
}

inline void WriteSharedSettings(vx::TSettingsStore& store)
{
    store.WriteInt("ComPort", 6);
    store.WriteInt("Don't Connection Help", 1);
    // The smallest int, written as a difference because 2147483648 does not fit an int literal.
    store.WriteInt("Negative", -2147483647 - 1);
    for (const auto& text : SharedTexts)
        store.WriteText(text.Name, text.Value);
    store.WriteBinary("ExpandCollapse", SharedBinary());
    // An empty binary is a stored value: it must read back as Ok with no bytes, not as Missing.
    store.WriteBinary("Nothing", {});
    auto mru = store.SubKey("MRUList");
    mru->WriteText("MRU1", "/data/setups/first.vsf");
    mru->WriteText("MRU2", "/data/setups/second one.vsf");
    mru->WriteInt("Count", 2);
}

// Every difference from what WriteSharedSettings wrote, one line each; empty when all hold.
inline std::vector<std::string> CheckSharedSettings(const vx::TSettingsStore& store)
{
    std::vector<std::string> faults;
    // None of the expected ints is 0, so a read that reports Ok without setting value is caught.
    auto expectInt = [&](const vx::TSettingsStore& s, const std::string& name, int expected) {
        int value = 0;
        if (s.ReadInt(name, value) != vx::TReadStatus::Ok || value != expected)
            faults.push_back("int " + name);
    };
    // For the entry "Empty" the starting value equals the expected one, so there only the status
    // tells a stored empty text from an absent one.
    auto expectText = [&](const vx::TSettingsStore& s, const std::string& name, const std::string& expected) {
        std::string value;
        if (s.ReadText(name, value) != vx::TReadStatus::Ok || value != expected)
            faults.push_back("text " + name + " = \"" + value + "\"");
    };
    auto expectBinary = [&](const std::string& name, const std::vector<std::uint8_t>& expected) {
        // Starts with one byte, so that "Nothing" passes only if the read really empties the
        // vector.
        std::vector<std::uint8_t> value{1};
        if (store.ReadBinary(name, value) != vx::TReadStatus::Ok || value != expected)
            faults.push_back("binary " + name + " of " + std::to_string(value.size()) + " bytes");
    };
    expectInt(store, "ComPort", 6);
    expectInt(store, "Don't Connection Help", 1);
    expectInt(store, "Negative", -2147483647 - 1);
    // "Looks typed" holds "int:5", which must come back as that text and not as the integer 5.
    for (const auto& text : SharedTexts)
        expectText(store, text.Name, text.Value);
    expectBinary("ExpandCollapse", SharedBinary());
    expectBinary("Nothing", {});
    auto mru = store.SubKey("MRUList");
    expectText(*mru, "MRU1", "/data/setups/first.vsf");
    expectText(*mru, "MRU2", "/data/setups/second one.vsf");
    expectInt(*mru, "Count", 2);

    // From here on the reads must fail, each with the right status: Missing for a name not in this
    // key, Unreadable for a value of another type.
    int number = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    if (store.ReadInt("Absent", number) != vx::TReadStatus::Missing)
        faults.push_back("an absent value is not missing");
    // MRU1 was written to MRUList only, so the parent key must not find it.
    if (store.ReadText("MRU1", text) != vx::TReadStatus::Missing)
        faults.push_back("a value of the sub-key shows in the key");
    if (store.ReadText("ComPort", text) != vx::TReadStatus::Unreadable)
        faults.push_back("an int reads as text");
    if (store.ReadInt("Language", number) != vx::TReadStatus::Unreadable)
        faults.push_back("a text reads as int");
    if (store.ReadBinary("ComPort", bytes) != vx::TReadStatus::Unreadable)
        faults.push_back("an int reads as binary");
    if (store.ReadInt("ExpandCollapse", number) != vx::TReadStatus::Unreadable)
        faults.push_back("a binary reads as int");
    return faults;
}

} // namespace vxtest
