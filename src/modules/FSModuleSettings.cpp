/*
 * Reads and writes little-endian numbers in the settings block, and holds the table that says
 * where each entry field lies and what it accepts. The table's limits are in the units the user
 * enters, so an entry is checked against them before it is converted to the stored value.
 * Conversions use whole numbers and drop the fraction both ways.
 */
#include "modules/FSModuleSettings.h"

#include <charconv>

namespace vx {

// Starts at the highest byte, so each shift makes room for the next lower one. The caller must
// keep offset + size within the block, as neither this nor Write checks it.
std::int64_t SFSModuleSettings::Read(std::size_t offset, int size, bool isSigned) const
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | Bytes[offset + static_cast<std::size_t>(i)];
    // Fills the upper bits when the sign bit is set: bytes 0x78 and 0xEC give 0xEC78, which
    // becomes -5000. Size 8 is left out because it has no upper bits and a shift by 64 is
    // undefined.
    if (isSigned && size < 8 && (value >> (size * 8 - 1)) != 0)
        value |= ~std::uint64_t{0} << (size * 8);
    return static_cast<std::int64_t>(value);
}

// Stores the low bytes only and drops the rest, so the value must fit the size. Negative values
// need no special case.
void SFSModuleSettings::Write(std::size_t offset, int size, std::int64_t value)
{
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < size; ++i, bits >>= 8)
        Bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits);
}

const std::array<TFSEntryField, FSEntryFieldCount>& FSEntryFields()
{
    using C = TFSConversion;
    // The fields follow each other without gaps from byte 1 to byte 28, so changing a size shifts
    // every later offset.
    static const std::array<TFSEntryField, FSEntryFieldCount> fields{{
        {1, 2, true, -5000, 5000, C::Velocity},
        {3, 2, true, -5000, 5000, C::Velocity},
        {5, 2, false, 1, 512, C::None},
        {7, 2, false, 1, 512, C::None},
        {9, 2, true, -32767, 32767, C::None},
        {11, 2, true, 1, 32767, C::None},
        {13, 4, true, -2147483647, 2147483647, C::None},
        {17, 2, true, 0, 32767, C::None},
        {19, 2, true, 1, 32767, C::None},
        {21, 2, true, -397364, 397364, C::Acceleration},
        {23, 2, true, -32767, 32767, C::None},
        {25, 2, true, 1, 32767, C::None},
        {27, 2, true, -5000, 5000, C::Velocity},
    }};
    return fields;
}

std::int64_t FSStoredValue(TFSConversion conversion, std::int64_t entered)
{
    // Integer division truncates toward zero, as the module expects.
    switch (conversion) {
    // Multiplying first keeps the precision: 5000 gives 10485, while dividing first would give 0.
    // Shown again, 10485 gives 4999, because both directions truncate.
    case TFSConversion::Velocity: return entered * 2097152 / 1000000;
    case TFSConversion::Acceleration: return entered * 1000 / 248353;
    case TFSConversion::None: break;
    }
    return entered;
}

std::int64_t FSShownValue(TFSConversion conversion, std::int64_t raw)
{
    switch (conversion) {
    case TFSConversion::Velocity: return raw * 1000000 / 2097152;
    case TFSConversion::Acceleration: return raw * 248353 / 1000;
    case TFSConversion::None: break;
    }
    return raw;
}

std::int64_t FSEntryNumber(const std::string& text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    // from_chars does not accept a plus sign, so it is skipped here.
    if (text[first] == '+')
        ++first;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data() + first, end, value);
    // The number must reach the end of the text: "12a", "12 " and a value too large for 64 bits
    // all give 0, just like an entered 0.
    if (error != std::errc() || stop != end)
        return 0;
    return value;
}

std::string FSRangeMessage(std::int64_t min, std::int64_t max)
{
    return "Value out of range, must be [" + std::to_string(min) + ":" + std::to_string(max) + "]";
}

} // namespace vx
