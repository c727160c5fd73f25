#pragma once
// A byte buffer with a position: what program texts and their variable tables are read from and
// written to. A read that would pass the end fails and reads nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class TByteStream {
public:
    TByteStream() = default;
    explicit TByteStream(std::vector<std::uint8_t> bytes);

    std::size_t Position() const { return FPosition; }
    std::size_t Size() const { return FBytes.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    // Fails, and the position stays, for a position past the end.
    bool Seek(std::size_t position);

    bool Read(std::uint8_t* target, std::size_t count);
    bool ReadU8(std::uint8_t& value);
    // Least significant byte first.
    bool ReadU16(std::uint16_t& value);
    bool ReadText(std::size_t length, std::string& text);

    // Overwrites from the position on and grows the buffer where the bytes pass its end.
    void Write(const std::uint8_t* source, std::size_t count);
    void WriteU8(std::uint8_t value);
    void WriteU16(std::uint16_t value);
    void WriteText(std::string_view text);

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};

} // namespace vx
