#pragma once
// A number inside a program stream: the encoding of the element cells, one tag byte and the
// value's bytes.
#include <cstdint>

namespace vx {

class TByteStream;

struct SStoredValue {
    double Value = 0.0;
    std::uint8_t Flag = 0;  // the tag's high nibble
};

// Fails, leaving the record and the stream position as they were, when the stream ends before
// the value does.
bool ReadStoredValue(SStoredValue& record, TByteStream& stream);
// In the smallest type that holds the value exactly; the flag is taken modulo 16.
void WriteStoredValue(const SStoredValue& record, TByteStream& stream);

} // namespace vx
