/*
 * Compares each new field value with the last one and turns the changed bits into edits of two
 * parallel lists, the shown texts and their help texts. Update touches no widget; it returns flags
 * that tell the caller what to do. Tick moves the scroll offset and rotates both lists together,
 * and HelpLineAt uses that same offset to find the line under the pointer.
 */
#include "params/StatusTextList.h"

#include <algorithm>

namespace vx {

// The bit count is held to 0 to 32 because Update shifts a 32-bit one by the bit number, which is
// defined only up to 31.
TStatusTextList::TStatusTextList(std::vector<std::string> items, int bitCount,
                                 std::function<std::string(int bit)> helpText)
    : FItems(std::move(items)), FBitCount(std::clamp(bitCount, 0, 32)), FHelpText(std::move(helpText))
{
}

namespace {

void EraseFirst(std::vector<std::string>& list, const std::string& text)
{
    // Only one match goes, so when two bits share a text, clearing one bit keeps a line for the
    // other.
    const auto it = std::find(list.begin(), list.end(), text);
    if (it != list.end())
        list.erase(it);
}

} // namespace

TStatusTextList::TEffects TStatusTextList::Update(std::uint32_t value, bool memoHidden, int groupNumber)
{
    TEffects effects;
    for (int bit = 0; bit < FBitCount; ++bit) {
        const std::uint32_t mask = 1u << bit;
        if ((value & mask) == (FLastValue & mask))
            continue;
        const auto item = static_cast<std::size_t>(bit) + 1;
        if (item >= FItems.size())
            break;
        const std::string& text = FItems[item];
        if (!Listed(text))
            continue;
        // The help text is fetched again when the bit clears and is then used to find the entry to
        // erase, so the callback must give the same text for a bit both times.
        const std::string help = FHelpText ? FHelpText(bit) : std::string();
        if (value & mask) {
            FLines.push_back(text);
            FHelpTexts.push_back(help);
            effects.PopupChanged = true;
            effects.PopupText = FHelpTexts.front();
            ++FLineCount;
            if (memoHidden && groupNumber > 0) {
                effects.ExpandGroup = true;
                effects.Relayout = true;
            }
            // Each ticker flag cancels the other, so the last change in a pass decides: from three
            // lines, one bit set and a later one cleared goes to 4 and back to 3, which ends as a
            // stop.
            if (FLineCount > 3) {
                effects.StartTicker = true;
                effects.StopTicker = false;
            }
        } else {
            EraseFirst(FLines, text);
            EraseFirst(FHelpTexts, help);
            effects.PopupChanged = true;
            effects.PopupText.clear();
            --FLineCount;
            if (FLineCount < 4) {
                effects.StopTicker = true;
                effects.StartTicker = false;
            }
            if (FLineCount == 0)
                effects.Relayout = true;
        }
    }
    FLastValue = value;
    return effects;
}

bool TStatusTextList::Tick(int lineHeight)
{
    if (FLines.size() < 4)
        return false;
    ++FScrollOffset;
    // At line height 11 the offset runs from 0 to 11; the next step moves the top line to the end
    // and starts again at 0.
    if (FScrollOffset > lineHeight) {
        std::rotate(FLines.begin(), FLines.begin() + 1, FLines.end());
        if (!FHelpTexts.empty())
            std::rotate(FHelpTexts.begin(), FHelpTexts.begin() + 1, FHelpTexts.end());
        FScrollOffset = 0;
    }
    return true;
}

int TStatusTextList::HelpLineAt(int y, int lineHeight) const
{
    const int s = FScrollOffset;
    const int lines = static_cast<int>(FLines.size());
    if (lines > 0 && y > 0 && y < lineHeight - s)
        return 0;
    for (int k = 1; k <= 3; ++k)
        if (lines > k && y > 5 + k * lineHeight - s && y < 5 + (k + 1) * lineHeight - s)
            return k;
    return -1;
}

} // namespace vx
