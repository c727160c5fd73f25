#pragma once
// The arithmetic of the analogue input filter settings of the stepper motors: raw units and
// volts by family, the lenient reading of an edit, the range check and the writes of OK.
#include "filters/FilterUpload.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// Family 17 reads its inputs with 12 bits, every other family with 10.
double AnalogRawToVolts(int family);
double AnalogVoltsToRaw(int family);
int AnalogRawMax(int family);

// A value of the motor, taken as unsigned, as the edit shows it.
std::string AnalogValueText(std::uint32_t raw, int family, bool volts);
// The leading number of a text; 0 when it has none.
double LenientNumber(const std::string& text);
// The unit switches: to raw units (leniently) and to volts (a text that is no number: 0).
std::string AnalogToUnitsText(const std::string& text, int family);
std::string AnalogToVoltsText(const std::string& text, int family);

struct TRangeChecked {
    std::string Text;
    bool Corrected = false;
};
TRangeChecked CheckAnalogValue(const std::string& text, int family, bool volts);
// Throws vx::Exception when the text is no whole number.
TRangeChecked CheckAnalogFilter(const std::string& text);

// The register value of a value edit; 0 for a text that does not convert.
std::int32_t AnalogRegisterValue(const std::string& text, int family, bool volts);

// The edits of one input: confidence minimum, maximum, maximum slope and filter.
using TAnalogInputTexts = std::array<std::string, 4>;
// OK's messages: the progress reset, then for each input 102 to 105 and 100 := its bit, with
// the progress text before the last write of 100. Throws as CheckAnalogFilter does.
std::vector<TFilterMessage> AnalogFilterWrites(const std::array<TAnalogInputTexts, 8>& inputs, int family, bool volts,
                                               const char* progressText);

} // namespace vx
