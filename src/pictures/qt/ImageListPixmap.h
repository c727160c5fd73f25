#pragma once
// Image lists as Qt shows them.
#include "pictures/ImageList.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace vx {

// The image at the index, transparent where its mask is set.
QImage ImageListImage(const TImageList& list, int index);
QPixmap ImageListPixmap(const TImageList& list, int index);
// Every image of the list, in its order.
std::vector<QPixmap> ImageListPixmaps(const TImageList& list);

// An icon of the image at the index in the three lists: the normal look, the disabled look and
// the active (hot) look.
QIcon ImageListIcon(const TImageList& normal, const TImageList& disabled, const TImageList& hot, int index);

} // namespace vx
