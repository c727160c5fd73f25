#pragma once
// Where the windows load the program's pictures while they are built: per use the operation,
// the target's size, the pictures, the colour, the position and the flags of each load.
#include "pictures/Color.h"
#include "pictures/Point.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace vx {

// The main window's image lists.
enum class TMainWindowList { Button32, Button32Disabled, Button16, Button16Disabled, Button16Hi };

// The main window's colour for a list: the menu bar's for the two 32-pixel lists, the menu
// highlight for the hot list, the button face for the other 16-pixel lists.
constexpr TColor MainWindowListColor(TMainWindowList list)
{
    switch (list) {
    case TMainWindowList::Button32:
    case TMainWindowList::Button32Disabled:
        return clMenuBar;
    case TMainWindowList::Button16Hi:
        return clMenuHighlight;
    default:
        return clBtnFace;
    }
}

enum class TPictureOperation {
    // PNGLoadImageList into a list of the target size.
    ImageList,
    // PNGLoadResource into one work bitmap of the target size, each load followed by AddMasked
    // with the use's colour into a list of that size.
    ResourceIntoList,
    // PNGLoadResource into a bitmap the window keeps; a target of 0 x 0 is an empty bitmap
    // that takes the picture's size.
    Resource,
};

// One call: Count pictures from FirstId (1 for a PNGLoadResource), into a target of
// Width x Height.
struct TPictureLoad {
    std::int32_t FirstId;
    std::int32_t Count;
    int Width;
    int Height;
    bool Gray;
    std::int32_t FadeDivisor;
};

struct TPictureUse {
    int Row;
    std::string_view Window;
    TPictureOperation Operation;
    TColor Color;
    TPoint Position;
    std::span<const TPictureLoad> Loads;
};

// The 15 uses, in the order of their rows.
std::span<const TPictureUse> PictureUses();

} // namespace vx
