#pragma once
// What a "Set outputs" command and a move with an output action store: one output with its
// state, or the levels and mask of several. Sources before version 21 kept four outputs in
// narrower fields; the cells and newer sources use the current encoding.
#include "plov/StoredValue.h"

#include <cstdint>

namespace vx {

class TByteStream;

struct SOutputSetting {
    std::uint8_t Kind = 0;          // 0 single output, 1 multiple outputs; nothing follows another kind
    std::uint8_t OutputNumber = 0;  // kind 0: 0 to 7
    int State = 0;                  // kind 0: 0 low, 1 high, 2 low pulse, 3 high pulse
    SStoredValue PulseTime;         // kind 0, states 2 and 3: ms
    std::uint8_t Levels = 0;        // kind 1: bit n set = output n+1 high
    std::uint8_t Mask = 0;          // kind 1: bit n set = output n+1 is set
};

constexpr std::uint16_t FirstCurrentOutputVersion = 21;

bool HasPulseTime(int state);

// In the encoding of the source version. False when the stream ends inside the record.
bool ReadOutputSetting(SOutputSetting& record, std::uint16_t version, TByteStream& stream);
// In the current encoding.
void WriteOutputSetting(const SOutputSetting& record, TByteStream& stream);

} // namespace vx
