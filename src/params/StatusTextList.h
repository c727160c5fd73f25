#pragma once
// The logic of the error and status list (kind 15) without its widgets: which texts are listed
// for the set bits of a field, in the order they came up, their help texts, the ticker that
// rotates a list of four or more lines, and which help line the pointer is over.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {

class TStatusTextList {
public:
    // items: item 0 is the text for no bit set, item i + 1 the text of bit i. helpText gives
    // the help text of bit i.
    TStatusTextList(std::vector<std::string> items, int bitCount, std::function<std::string(int bit)> helpText);

    struct TEffects {
        bool Relayout = false;       // post WM_VX_RELAYOUT
        bool ExpandGroup = false;    // set the control's group byte to 0 (expanded) first
        bool StartTicker = false;
        bool StopTicker = false;
        bool PopupChanged = false;   // the popup's text became PopupText
        std::string PopupText;
    };

    // A new field value; memoHidden and groupNumber decide whether a new text opens the group.
    TEffects Update(std::uint32_t value, bool memoHidden, int groupNumber);

    // One ticker step with line height lineHeight; true when the list moved.
    bool Tick(int lineHeight);

    // The help line under the pointer at y (memo coordinates), or -1.
    int HelpLineAt(int y, int lineHeight) const;

    const std::vector<std::string>& Lines() const { return FLines; }
    const std::vector<std::string>& HelpTexts() const { return FHelpTexts; }
    int LineCount() const { return FLineCount; }
    int ScrollOffset() const { return FScrollOffset; }
    std::uint32_t LastValue() const { return FLastValue; }

private:
    static bool Listed(const std::string& text) { return !text.empty() && text != "-"; }

    std::vector<std::string> FItems;
    int FBitCount;
    std::function<std::string(int)> FHelpText;
    std::vector<std::string> FLines;
    std::vector<std::string> FHelpTexts;
    int FLineCount = 0;
    int FScrollOffset = 0;
    std::uint32_t FLastValue = 0;
};

} // namespace vx
