#pragma once
// The sample setup dialog's arithmetic: what it reads back from its controls into the record
// and the time texts it shows. The register catalogue's answers come in as arguments.
#include "link/SampleSetup.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// What the register catalogue says of one register (first unit).
struct SRegisterFacts {
    double Scale = 0;
    std::string Unit;  // UTF-8; empty when the catalogue has none
    std::string Name;  // UTF-8
    bool Is32Bit = false;
};

// A register combo's text ("12 - Actual velocity", "12") as its number; -1 when it is none.
int ParseRegisterText(std::string_view text);

// The comparison value of the edit text: 0 when the text is no finite number.
double ParseCompareValue(std::string_view text);

// The comparison value in register units, rounded halves away from zero and held to the int32
// range; 0 when the quotient is not finite (a scale of 0).
std::int32_t CompareRawOf(double compareValue, double scale);

// A 32-bit register is recorded relative to its start value on the families 0, 1 and 17.
bool ChannelRelative(bool is32Bit, int family);

// One channel's choice for the family: the register (-1 none) and, for a register, its scale,
// unit ("Unit" when it has none), name and relative flag. A channel set to none keeps its texts.
void SetChannelRegister(SSampleChannel& channel, int family, int reg, const SRegisterFacts& facts);

// The register condition: register, operator, the value text and what the catalogue says of
// the register.
void SetTriggerCondition(SSampleSetup& setup, int reg, int compareOperator, std::string_view valueText,
                         const SRegisterFacts& facts);

// The family's sample count, the total time and the samples before the trigger point (position
// in percent, an integer division).
void SetSampleTimes(SSampleSetup& setup, int family, int count, int position);

// The trigger point's position in percent for a stored record: the samples before the trigger
// of the count (a count of 0 counts 1), held to 0 to 100 whatever the record holds.
int TriggerPointPosition(std::int32_t preTriggerSamples, std::int32_t count);

struct STimeLabels {
    std::string Total;
    std::string Before;
    std::string After;
};

// The three time texts for a sample count and a trigger point at position of maximum.
STimeLabels SampleTimeLabels(int count, int position, int maximum, double samplePeriod);

} // namespace vx
