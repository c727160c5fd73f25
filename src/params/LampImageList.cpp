#include "params/LampImageList.h"

#include <QPainter>

namespace vx {

TLampImageList* LampImageList = nullptr;

QPixmap TLampImageList::Image(int index) const
{
    if (index < 0 || index >= Count())
        return QPixmap();
    return FImages[static_cast<std::size_t>(index)];
}

void AddLampPictures(TLampImageList& list)
{
    const QColor lit[] = {QColor(0, 200, 0), QColor(255, 220, 0)};
    for (const QColor& on : lit) {
        for (const QColor& face : {on, QColor(160, 160, 160)}) {
            QPixmap picture(list.ImageSize());
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(face.darker(160));
            painter.setBrush(face);
            painter.drawEllipse(QRectF(0.5, 0.5, list.Width() - 1.0, list.Height() - 1.0));
            painter.end();
            list.Add(picture);
        }
    }
}

} // namespace vx
