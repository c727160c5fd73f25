/*
 * Adds a picture area to the right of the radio group and redraws it when an option is chosen.
 * Layout makes the picture label on its first call; until then DrawPicture does nothing.
 */
#include "params/ParamControlRadioInverter.h"

#include <QGroupBox>
#include <QLabel>
#include <QPainter>

namespace vx {

void CParamControlRadioInverter::DrawPicture(int number)
{
    if (!FPicture)
        return;
    QPixmap canvas(150, 100);
    canvas.fill(FPicture->palette().window().color());
    // A number without a picture leaves the plain background, which also clears the picture shown
    // before.
    if (number >= 0 && number < static_cast<int>(FPictures.size())) {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, FPictures[static_cast<std::size_t>(number)]);
    }
    FPicture->setPixmap(canvas);
}

QPoint CParamControlRadioInverter::Layout(bool visible, int x, int y)
{
    if (!FPicture) {
        FPicture = new QLabel(FParent);
        AttachControl(FPicture);
    }
    FGroupBox->setGeometry(x, y + 2, 200, FGroupBox->height());
    FGroupBox->setVisible(visible);
    FPicture->setGeometry(x + 205, y, 150, 100);
    FPicture->setVisible(visible);
    DrawPicture(0);
    FPicture->raise();
    FGroupBox->update();
    // The row is never lower than the picture: three options need only 67 pixels, yet the next
    // control starts at y + 100.
    return QPoint(x, y + std::max(GetHeight(), 100));
}

void CParamControlRadioInverter::OptionChosen()
{
    DrawPicture(static_cast<int>(GetFieldValue()));
}

} // namespace vx
