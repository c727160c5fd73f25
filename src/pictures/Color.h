#pragma once
// Colour values as the windows pass them: 0x00BBGGRR, or a negative value that names a system
// colour by its low byte and is resolved only when a colour is used.
#include "pictures/PngPixels.h"

#include <cstdint>
#include <functional>

namespace vx {

using TColor = std::int32_t;

// System colour indices, as the low byte of a system colour.
enum TSystemColorIndex : int { COLOR_BTNFACE = 15, COLOR_MENUHILIGHT = 29, COLOR_MENUBAR = 30 };

inline constexpr TColor clSystemColor = static_cast<TColor>(0xFF000000u);
inline constexpr TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
inline constexpr TColor clMenuBar = clSystemColor | COLOR_MENUBAR;
inline constexpr TColor clMenuHighlight = clSystemColor | COLOR_MENUHILIGHT;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clLime = 0x0000FF00;
// Not negative, so never a system colour: it stands for itself and reads as white.
inline constexpr TColor clNone = 0x1FFFFFFF;

// The current value (0x00BBGGRR) of a system colour, given its index.
using TSystemColorProvider = std::function<TColor(int index)>;

// Installs the provider that ColorToRGB asks; an empty one restores the built-in values.
void SetSystemColorProvider(TSystemColorProvider provider);

// The colour with red in bits 0-7, green in 8-15 and blue in 16-23: a negative value becomes
// the provider's value for its low byte at the time of the call; any other comes back as it is.
TColor ColorToRGB(TColor color);

// Red, green and blue of the colour as ColorToRGB resolves it now; bits 24-31 are dropped.
TBackgroundTriple ColorTriple(TColor color);

} // namespace vx
