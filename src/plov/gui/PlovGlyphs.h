#pragma once
// The pictures of the commands: a large colour and a gray glyph (32 x 32) for the palette and a
// small one (32 x 20) for the editor's rows. Drawn stand-ins, one distinct picture per command,
// until the pictures of the program's resources take their place.
#include <QImage>

namespace vx {

// Command IDs 1 to 18; a null image for any other.
QImage LargeCommandGlyph(int commandId);
QImage GrayCommandGlyph(int commandId);
QImage SmallCommandGlyph(int commandId);

} // namespace vx
