// Hint texts of the Dul85 family's own rows. 8701, the unit label of the crawl velocity, has no
// text and so no entry.
#include "tables/Dul85Hints.h"

namespace vx {

namespace {

constexpr TProgramString Dul85Hints[] = {
    {8700, "When the motor finds the zero position, it will find the position edge using the zero search crawl "
           "velocity"},
};

} // namespace

std::span<const TProgramString> Dul85HintTexts() { return Dul85Hints; }

} // namespace vx
