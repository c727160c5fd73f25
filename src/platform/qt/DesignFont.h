#pragma once
// The windows are laid out for an 8-point sans font; DejaVu Sans stands in for it, in the program
// as in the tests, so that the captions the layout makes room for are the ones shown.
namespace vx {

// Makes DejaVu Sans at 8 points the application's font. Returns false when its file is missing;
// the font then stays the system's.
bool UseDesignFont();

} // namespace vx
