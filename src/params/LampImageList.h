#pragma once
// The main window's lamp pictures. The lamp rows of every table hold the address of the global
// LampImageList, so the tables are built before any window exists; a lamp control reads the
// pointer once when it is made.
#include <QColor>
#include <QPixmap>
#include <QSize>

#include <vector>

namespace vx {

class TLampImageList {
public:
    TLampImageList(QSize imageSize, QColor background) : FSize(imageSize), FBackground(background) {}

    void Add(const QPixmap& image) { FImages.push_back(image); }
    QSize ImageSize() const { return FSize; }
    int Width() const { return FSize.width(); }
    int Height() const { return FSize.height(); }
    QColor Background() const { return FBackground; }
    int Count() const { return static_cast<int>(FImages.size()); }
    // An empty pixmap for an index the list does not hold.
    QPixmap Image(int index) const;

private:
    QSize FSize;
    QColor FBackground;
    std::vector<QPixmap> FImages;
};

extern TLampImageList* LampImageList;

} // namespace vx
