#pragma once
// Reads the string table (RT_STRING resources) of a PE library as data; the file is never
// loaded as code. String id n lives in block n / 16 + 1 at entry n mod 16, each entry a
// counted UTF-16LE string. Every offset is checked against the file, so a truncated,
// oversized or garbage file fails with a message instead of reading past its end.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx {

class TPeStringReader {
public:
    // Files larger than this are refused unread.
    static constexpr std::size_t MaxFileSize = 16u * 1024u * 1024u;

    // Reads and parses the file; false with Error() when it is no usable library.
    bool Open(const std::string& path);
    // Parses a library image held in memory.
    bool Load(const std::uint8_t* data, std::size_t size);

    // The string of an id as UTF-8; empty when the table lacks it.
    std::string Text(unsigned id) const;
    bool Has(unsigned id) const;
    std::size_t Count() const { return FTexts.size(); }
    const std::string& Error() const { return FError; }

private:
    std::map<unsigned, std::string> FTexts;
    std::string FError;
};

// UTF-16LE code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const std::uint8_t* data, std::size_t units);

} // namespace vx
