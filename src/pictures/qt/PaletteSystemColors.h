#pragma once
// The system colours taken from the application's palette when a colour is resolved.

namespace vx {

// Button face from QPalette::Button, menu bar from QPalette::Window, menu highlight from
// QPalette::Highlight; other system colours read as black. Needs a QGuiApplication.
void UsePaletteSystemColors();

} // namespace vx
