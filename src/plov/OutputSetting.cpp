/*
 * Converts an output record to and from its stored bytes. Reading follows the version of the
 * source, while writing knows one layout, so a record from an old source comes out in the current
 * form. Both directions branch on the kind byte first and ask HasPulseTime whether a pulse time
 * follows.
 */
#include "plov/OutputSetting.h"

#include "plov/ByteStream.h"

namespace vx {

namespace {

bool ReadSingleOutput(SOutputSetting& record, std::uint16_t version, TByteStream& stream)
{
    std::uint8_t packed = 0;
    if (!stream.ReadU8(packed))
        return false;
    if (version >= FirstCurrentOutputVersion) {
        // Example: 0x1A gives state 3 and output 2 here, while the older split below reads it as
        // state 6.
        record.State = packed >> 3;
        record.OutputNumber = packed & 0x07;
    } else {
        record.State = packed >> 2;
        record.OutputNumber = packed & 0x03;
    }
    // Clears what a reused record held, since states without a pulse read nothing into it.
    record.PulseTime = {};
    return !HasPulseTime(record.State) || ReadStoredValue(record.PulseTime, stream);
}

bool ReadMultipleOutputs(SOutputSetting& record, std::uint16_t version, TByteStream& stream)
{
    if (version >= FirstCurrentOutputVersion)
        return stream.ReadU8(record.Levels) && stream.ReadU8(record.Mask);
    std::uint8_t packed = 0;
    if (!stream.ReadU8(packed))
        return false;
    // Example: 0x31 gives levels 1 and mask 3: outputs 1 and 2 are set, the first high, the second
    // low.
    record.Levels = packed & 0x0F;
    record.Mask = packed >> 4;
    return true;
}

void WriteSingleOutput(const SOutputSetting& record, TByteStream& stream)
{
    // A state read from bits 2 to 7 of an old source may not fit bits 3 to 7: the pulse time
    // goes with the state the byte shows, so the cells stay readable field by field.
    const auto packed = static_cast<std::uint8_t>((record.State << 3) | (record.OutputNumber & 0x07));
    stream.WriteU8(packed);
    // Example: state 35 with output 0 makes 280, cut to 24, which shows state 3, so a pulse time
    // must follow.
    if (HasPulseTime(packed >> 3))
        WriteStoredValue(record.PulseTime, stream);
}

void WriteMultipleOutputs(const SOutputSetting& record, TByteStream& stream)
{
    stream.WriteU8(record.Levels);
    stream.WriteU8(record.Mask);
}

} // namespace

bool HasPulseTime(int state)
{
    return state == 2 || state == 3;
}

bool ReadOutputSetting(SOutputSetting& record, std::uint16_t version, TByteStream& stream)
{
    if (!stream.ReadU8(record.Kind))
        return false;
    switch (record.Kind) {
    case 0:
        return ReadSingleOutput(record, version, stream);
    case 1:
        return ReadMultipleOutputs(record, version, stream);
    default:
        return true;
    }
}

void WriteOutputSetting(const SOutputSetting& record, TByteStream& stream)
{
    stream.WriteU8(record.Kind);
    if (record.Kind == 0)
        WriteSingleOutput(record, stream);
    else if (record.Kind == 1)
        WriteMultipleOutputs(record, stream);
}

} // namespace vx
