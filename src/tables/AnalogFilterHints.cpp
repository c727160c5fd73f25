/*
 * Keeps the analog filter hint texts in a constant table keyed by id and hands it out as a
 * read-only span.
 */
#include "tables/AnalogFilterHints.h"

namespace vx {

namespace {

constexpr TProgramString AnalogFilterHints[] = {
    {8111, "Minimum valid input value. \r0-1023 units, or 0-5.0 Volts."},
    {8112, "Maximum valid input value. \r0-1023 units, or 0-5.0 Volts."},
    {8113, "Maximum allowed rate of change between samples. \r0-1023 units, or 0-5.0 Volts per 10ms."},
    {8114, "Filter strength, 0-64. Higher values gives faster response, \rbut also more noise. Lower values gives "
           "less noise, \rbut slower responses. 64 means no filtering."},
    {8115, "Controls whether filter parameters are input and shown \rin units or Volts. Can be changed without "
           "affecting \rthe settings."},
};
// Insert a new hint at its id's place: an entry out of order stops the build.
static_assert(IsSortedById(AnalogFilterHints));

} // namespace

std::span<const TProgramString> AnalogFilterHintTexts()
{
    // The span refers to static storage, so it stays valid after the return and callers free
    // nothing.
    return AnalogFilterHints;
}

} // namespace vx
