/*
 * Looks up a text by id, going through the sources in a fixed order and searching each by halves.
 */
#include "tables/ProgramStrings.h"

#include "tables/AnalogFilterHints.h"
#include "tables/Dul75Hints.h"
#include "tables/Dul85Hints.h"
#include "tables/SmallServoHints.h"
#include "tables/Vox400Hints.h"
#include "tables/WarningStrings.h"

namespace vx {

namespace {

std::string_view FindIn(std::span<const TProgramString> entries, int id)
{
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const TProgramString& entry, int wanted) { return entry.Id < wanted; });
    // The search stops at the first id not below the wanted one, which may be the end or a larger
    // id, so both are tested.
    return it != entries.end() && it->Id == id ? it->Text : std::string_view();
}

} // namespace

std::span<const std::span<const TProgramString>> ProgramStringSources()
{
    // Static, because the returned span points into this array after the call has ended.
    static const std::span<const TProgramString> sources[] = {
        SmallServoHintTexts(),
        Dul75HintTexts(),
        Dul85HintTexts(),
        Vox400HintTexts(),
        WarningStringTexts(),
        AnalogFilterHintTexts(),
    };
    return sources;
}

std::string_view ProgramString(int id)
{
    for (const auto& entries : ProgramStringSources()) {
        const std::string_view text = FindIn(entries, id);
        if (!text.empty())
            return text;
    }
    return {};
}

} // namespace vx
