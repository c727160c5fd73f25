#pragma once
#include "PictureInventory.h"

#include <QImage>

#include <string>

namespace picturegen {

// Writes the picture as a PNG of bit depth 8 in the stored kind, with no chunk but IHDR, IDAT
// and IEND and a fixed compression level, so that each run gives the same bytes. Throws
// std::runtime_error when the file cannot be written.
void WritePngFile(const std::string& path, const QImage& picture, TStoredKind kind, bool interlaced);

} // namespace picturegen
