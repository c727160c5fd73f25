#pragma once
// Bit fields of a register value: the mask of a field and the merge of a report under it.
#include <cstdint>

namespace vx {

// The mask of BitWidth bits at BitShift; a width of 0 or 32 (or more) is the whole word
// before the shift. A shift outside 0 to 31 owns nothing.
constexpr std::uint32_t FieldMask(int shift, int width)
{
    if (shift < 0 || shift > 31)
        return 0;
    const std::uint32_t bits = (width <= 0 || width >= 32) ? 0xFFFFFFFFu : (0xFFFFFFFFu >> (32 - width));
    return bits << shift;
}

// The field's value: the bits under the mask moved down, without sign.
constexpr std::uint32_t FieldValueOf(std::int32_t value, std::uint32_t mask, int shift)
{
    if (shift < 0 || shift > 31)
        return 0;
    return (static_cast<std::uint32_t>(value) & mask) >> shift;
}

// A register report merged into a control's value: the reported bits under the mask, the
// control's own bits elsewhere.
constexpr std::int32_t MergeUnderMask(std::int32_t own, std::int32_t reported, std::uint32_t mask)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(reported) & mask) |
                                     (static_cast<std::uint32_t>(own) & ~mask));
}

// A field value placed at its shift; every other bit is 0.
constexpr std::int32_t PlaceField(std::int64_t field, int shift)
{
    if (shift < 0 || shift > 31)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(field) << shift);
}

// The low 16 bits read as a signed number.
constexpr std::int32_t SignExtend16(std::int32_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

} // namespace vx
