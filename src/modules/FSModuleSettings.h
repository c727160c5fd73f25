#pragma once
// The FS module's 33-byte DMX settings block, least significant byte first, and the entry
// fields that edit it: their offsets, ranges and unit conversions. Plain logic, no widgets.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vx {

struct SFSModuleSettings {
    static constexpr std::size_t Size = 33;
    static constexpr std::size_t ModeAt = 0;
    static constexpr std::size_t ZeroSearchAt = 29;
    static constexpr std::size_t OptionsAt = 31;
    static constexpr std::uint8_t DmxMode = 2;
    std::array<std::uint8_t, Size> Bytes{};

    std::int64_t Read(std::size_t offset, int size, bool isSigned) const;
    void Write(std::size_t offset, int size, std::int64_t value);
    bool operator==(const SFSModuleSettings&) const = default;
};

// How an entered number becomes the stored value and back.
enum class TFSConversion { None, Velocity, Acceleration };

struct TFSEntryField {
    std::size_t Offset;
    int Size;
    bool Signed;
    std::int64_t Min, Max;
    TFSConversion Conversion;
};

// The thirteen entry fields in the order of the block.
constexpr std::size_t FSEntryFieldCount = 13;
const std::array<TFSEntryField, FSEntryFieldCount>& FSEntryFields();

// RPM x 2097152 / 1000000 or RPM/s² x 1000 / 248353, truncated toward zero.
std::int64_t FSStoredValue(TFSConversion conversion, std::int64_t entered);
// The stored value in the user's units, the fraction dropped.
std::int64_t FSShownValue(TFSConversion conversion, std::int64_t raw);

// The entry's text with its leading blanks removed as a 64-bit number; 0 when it is none.
std::int64_t FSEntryNumber(const std::string& text);
// The range message of a refused entry.
std::string FSRangeMessage(std::int64_t min, std::int64_t max);

} // namespace vx
