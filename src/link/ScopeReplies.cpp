/*
 * Decodes scope uploads in two forms. ReadScopeBlock rebuilds rows of four channels from
 * differences; ReadScopeSample fetches the raw bytes of one sample, which ScopeSampleValue then
 * turns into a value per channel, using the state the caller keeps from sample to sample.
 */
#include "link/ScopeReplies.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cstdlib>

namespace vx {

namespace {

constexpr int ScopeHeader = 'S';
constexpr int Channels = 4;
constexpr std::int64_t Wrap = 65536;

// Reduces a 64-bit sum modulo 2^32, avoiding signed overflow in the addition: 2147483648 becomes
// -2147483648.
std::int32_t Wrapping(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

} // namespace

std::vector<TScopeSampleRow> ReadScopeBlock(TReplyReader& reader, int n)
{
    // The clamped n decides how many rows are read before the end sync is expected, so it must
    // match the count the motor sends.
    n = std::clamp(n, 0, ScopeBlockMax);
    reader.Header(ScopeHeader);
    reader.Status();
    std::vector<TScopeSampleRow> rows(static_cast<std::size_t>(n));
    std::array<std::uint16_t, Channels> accumulator{};
    for (auto& row : rows) {
        const int tag = reader.GetU8();
        for (int c = 0; c < Channels; ++c) {
            // Tag 0x90 is 10 01 00 00 in binary: channel 0 has a 16-bit difference, channel 1 an
            // 8-bit one, channels 2 and 3 repeat their last value.
            const int kind = (tag >> (6 - 2 * c)) & 3;
            if (kind == 1)
                accumulator[c] = static_cast<std::uint16_t>(accumulator[c] + reader.GetS8());
            else if (kind == 2)
                accumulator[c] = static_cast<std::uint16_t>(accumulator[c] + reader.GetU16());
            row[c] = static_cast<std::int16_t>(accumulator[c]);
        }
    }
    reader.EndSync();
    return rows;
}

// Bytes past the returned length keep their earlier contents, so use the length along with the
// array.
int ReadScopeSample(TReplyReader& reader, std::array<std::uint8_t, ScopeSampleBytesMax>& bytes)
{
    reader.Header(ScopeHeader);
    reader.Status();
    const int length = reader.GetU8();
    if (length > ScopeSampleBytesMax)
        throw ReplyFailure;
    for (int i = 0; i < length; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(reader.GetU8());
    reader.EndSync();
    return length;
}

// Call it once per channel and sample, in order, because each call compares with the Lo left by
// the one before.
std::int32_t ScopeSampleValue(int length, const std::array<std::uint8_t, ScopeSampleBytesMax>& bytes, int c,
                              std::int32_t previous, TScopeChannelState& state, long long& estimate)
{
    std::int32_t sample = previous;
    const auto at = [&](int i) { return static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]); };
    if (length == 8) {
        const auto s = static_cast<std::int16_t>(at(2 * c) | (at(2 * c + 1) << 8));
        if (state.Relative) {
            // A jump of more than half the 16-bit range is taken as a wrap. From 32767 to -32768,
            // d is -65535, so Hi grows by 65536 and the result is 32768, one step on.
            const std::int64_t d = std::int64_t{s} - state.Lo;
            if (d < -32768)
                state.Hi = Wrapping(std::int64_t{state.Hi} + Wrap);
            else if (d > 32768)
                state.Hi = Wrapping(std::int64_t{state.Hi} - Wrap);
        }
        sample = s;
    } else if (length == 16) {
        sample = static_cast<std::int32_t>(at(4 * c) | (at(4 * c + 1) << 8) | (at(4 * c + 2) << 16) | (at(4 * c + 3) << 24));
    }
    // Differences of 1 to 126 count 1 byte, 127 to 32766 count 2, larger ones 4, and no change
    // counts nothing.
    const std::int64_t a = std::llabs(std::int64_t{sample} - state.Lo);
    if (a >= 32767)
        estimate += 4;
    else if (a >= 127)
        estimate += 2;
    else if (a != 0)
        estimate += 1;
    // Keeps the sample without Hi, so that the next wrap test compares values of the same 16-bit
    // range.
    state.Lo = sample;
    return Wrapping(std::int64_t{sample} + state.Hi);
}

} // namespace vx
