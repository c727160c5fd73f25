#pragma once
// The sample setup record as a fresh installation has it, and the constants that each motor
// family sets whenever the record is shown.
#include "link/SampleSetup.h"

#include <optional>

namespace vx {

// Forward and backward move, the default channels and counts of families 0, 1 and 17 and the
// big servos, the four curve colours; every other byte 0.
SSampleSetup DefaultSampleSetup();

struct SSampleFamilyConstants {
    double SamplePeriod;  // seconds
    int MaxSampleCount;
    int CountStep;        // step of the sample count's up-down
};

// Nothing for a family without constants of its own.
std::optional<SSampleFamilyConstants> SampleFamilyConstants(int family);

// Sets SamplePeriod and MaxSampleCount for the family; other families keep the record's values.
void ApplySampleFamilyConstants(SSampleSetup& setup, int family);

} // namespace vx
