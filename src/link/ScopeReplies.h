#pragma once
// The scope upload's replies, read by pure functions over a TReplyReader: the delta-coded
// blocks of the stepper families and the one-sample replies of the others, with the widening
// of 16-bit samples of a 32-bit register.
#include "link/ReplyReader.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vx {

constexpr int ScopeBlockMax = 64;
constexpr int ScopeSampleBytesMax = 100;

using TScopeSampleRow = std::array<std::int16_t, 4>;

// One block reply of n samples (1 to 64): header 'S', status, then per sample a tag byte
// whose bits 7-6 belong to channel 0 ... bits 1-0 to channel 3 (1: an 8-bit difference,
// 2: a 16-bit difference, 0 and 3: unchanged), the differences, the end sync. Every block
// starts from accumulators at 0; sums wrap at 16 bits.
std::vector<TScopeSampleRow> ReadScopeBlock(TReplyReader& reader, int n);

// One per-sample reply: header 'S', status, length (above 100 the reply failure), the bytes,
// end sync. Returns the length.
int ReadScopeSample(TReplyReader& reader, std::array<std::uint8_t, ScopeSampleBytesMax>& bytes);

// What the per-sample upload keeps per channel between samples.
struct TScopeChannelState {
    bool Relative = false;
    std::int32_t Lo = 0;  // the previous sample, at first the low half of the start value
    std::int32_t Hi = 0;  // the high part added to every sample
};

// The sample of channel c that a reply of this length gives (8: 16-bit samples, 16: 32-bit
// samples, any other length: previous stays), widened by the channel's high part; adds what
// the sample would cost delta-coded to estimate.
std::int32_t ScopeSampleValue(int length, const std::array<std::uint8_t, ScopeSampleBytesMax>& bytes, int c,
                              std::int32_t previous, TScopeChannelState& state, long long& estimate);

} // namespace vx
