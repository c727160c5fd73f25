#pragma once
// The sample setup record in the settings: the binary value "SampleSetup" under the program's
// key, 3552 bytes. A stored record of version 18 is converted; a record of any version is
// mended where the setup dialog could not show it.
#include "link/SampleSetup.h"

#include <cstddef>
#include <cstdint>

namespace vx {

class TSettingsStore;

inline constexpr const char* SampleSetupValueName = "SampleSetup";

// Replaces the record with the stored bytes, converted and mended; false, with the record as
// it was, when the bytes are not 3552. The stored Size is not checked.
bool LoadSampleSetupBytes(SSampleSetup& setup, const std::uint8_t* data, std::size_t size);

// Version 18 kept the big servo families 6 to 54 under their codes less 4: moves their channel
// registers and sample counts to the current codes, clears the old entries, sets version 19.
void ConvertSampleSetupFromVersion18(SSampleSetup& setup);

// Ends Unit and Name at their last byte and sets a trigger kind outside 0 to 4, a bit index
// outside the bit list and an unknown comparison back to their defaults.
void MendSampleSetup(SSampleSetup& setup);

// Reads the value; a missing one, one of another size or type changes nothing. True when the
// record was replaced.
bool LoadSampleSetup(const TSettingsStore& store, SSampleSetup& setup);
// Writes the value; a failing write is ignored.
void SaveSampleSetup(TSettingsStore& store, const SSampleSetup& setup);

} // namespace vx
