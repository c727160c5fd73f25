#pragma once
// Every picture the program carries: its id, size, how it is stored and what draws it.
#include <QPainter>
#include <QSizeF>

#include <functional>
#include <vector>

namespace picturegen {

enum class TStoredKind { Rgba, Rgb, GrayAlpha };

struct TPictureEntry {
    int Id;
    int Width;
    int Height;
    TStoredKind Kind;
    bool Interlaced;
    std::function<void(QPainter&, QSizeF)> Draw;
};

// In ascending id order.
std::vector<TPictureEntry> PictureInventory();

} // namespace picturegen
