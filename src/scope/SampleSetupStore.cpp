/*
 * Moves the sample setup record between memory and the settings as a raw byte image. Loading
 * checks the size, converts the old version, mends out-of-range fields and then replaces the
 * caller's record, so a refused value leaves that record unchanged.
 */
#include "scope/SampleSetupStore.h"

#include "link/SampleBitList.h"
#include "platform/qt/SettingsStore.h"

#include <cstring>
#include <vector>

namespace vx {

namespace {

constexpr std::int32_t OldVersion = 18;
constexpr int OldCodes[] = {2, 10, 18, 34, 42, 50};
constexpr int CodeShift = 4;
constexpr int LastCompareOperator = 3;

} // namespace

void ConvertSampleSetupFromVersion18(SSampleSetup& setup)
{
    // The old codes lie 8 or 16 apart and move by 4 (2 to 6, 10 to 14), so no move lands on an
    // entry that is still to be moved.
    for (const int old : OldCodes) {
        const int current = old + CodeShift;
        for (SSampleChannel& channel : setup.Channels) {
            channel.Register[current] = channel.Register[old];
            channel.Register[old] = 0;
        }
        setup.SampleCount[current] = setup.SampleCount[old];
        setup.SampleCount[old] = 0;
    }
    // Marks the record as converted. A second run would copy the cleared old entries over the
    // moved ones.
    setup.Version = SSampleSetup::RecordVersion;
}

void MendSampleSetup(SSampleSetup& setup)
{
    for (SSampleChannel& channel : setup.Channels) {
        // Stored bytes may lack a closing NUL, and a reader of the text would then run past the
        // field.
        channel.Unit[SampleTextSize - 1] = '\0';
        channel.Name[SampleTextSize - 1] = '\0';
    }
    if (setup.TriggerKind < tkSingleMove || setup.TriggerKind > tkBit)
        setup.TriggerKind = tkForwardBackward;
    if (setup.BitIndex < 0 || setup.BitIndex >= SampleBitItemCount)
        setup.BitIndex = 0;
    if (setup.CompareOperator < 0 || setup.CompareOperator > LastCompareOperator)
        setup.CompareOperator = 0;
}

bool LoadSampleSetupBytes(SSampleSetup& setup, const std::uint8_t* data, std::size_t size)
{
    if (!data || size != sizeof(SSampleSetup))
        return false;
    SSampleSetup stored;
    // Copied rather than cast, since the byte buffer need not be aligned for the record.
    std::memcpy(&stored, data, sizeof stored);
    if (stored.Version == OldVersion)
        ConvertSampleSetupFromVersion18(stored);
    MendSampleSetup(stored);
    setup = stored;
    return true;
}

bool LoadSampleSetup(const TSettingsStore& store, SSampleSetup& setup)
{
    std::vector<std::uint8_t> bytes;
    if (store.ReadBinary(SampleSetupValueName, bytes) != TReadStatus::Ok)
        return false;
    return LoadSampleSetupBytes(setup, bytes.data(), bytes.size());
}

void SaveSampleSetup(TSettingsStore& store, const SSampleSetup& setup)
{
    // The struct's memory layout is the stored format, so a change to its fields changes what
    // older values mean.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&setup);
    store.WriteBinary(SampleSetupValueName, std::vector<std::uint8_t>(bytes, bytes + sizeof setup));
    store.Flush();  // a failing write is ignored: the record stays in memory
}

} // namespace vx
