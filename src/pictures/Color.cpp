/*
 * Resolves colour values to plain red, green and blue. A negative value is looked up by its low
 * byte, in the installed provider or else in a small built-in table, and nothing is cached, so a
 * later call can give another result.
 */
#include "pictures/Color.h"

#include <utility>

namespace vx {

namespace {

// The values a stock desktop gives, for a program that installed no provider.
TColor BuiltInSystemColor(int index)
{
    switch (index) {
    case COLOR_BTNFACE:
    case COLOR_MENUBAR:
        return 0x00F0F0F0;
    case COLOR_MENUHILIGHT:
        return 0x00FF9933;
    default:
        return 0;
    }
}

TSystemColorProvider& Provider()
{
    static TSystemColorProvider provider;
    return provider;
}

} // namespace

void SetSystemColorProvider(TSystemColorProvider provider)
{
    Provider() = std::move(provider);
}

TColor ColorToRGB(TColor color)
{
    if (color >= 0)
        return color;
    const int index = color & 0xFF;
    const TSystemColorProvider& provider = Provider();
    // Without a provider, clBtnFace has low byte 15 and gives 0x00F0F0F0. The mask clears the top
    // byte, so a resolved colour is never negative.
    return (provider ? provider(index) : BuiltInSystemColor(index)) & 0x00FFFFFF;
}

TBackgroundTriple ColorTriple(TColor color)
{
    const auto rgb = static_cast<std::uint32_t>(ColorToRGB(color));
    // 0x00FF9933 splits into red 0x33, green 0x99 and blue 0xFF.
    return {static_cast<std::uint8_t>(rgb), static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb >> 16)};
}

} // namespace vx
