#include "params/ParamOutputSelect1.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>

namespace vx {

QPixmap DigOut4Picture()
{
    QPixmap picture(100, 23);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.drawLine(0, 11, 60, 11);
    painter.drawRect(60, 3, 24, 16);
    painter.drawLine(84, 11, 99, 11);
    painter.drawText(QRect(60, 3, 24, 16), Qt::AlignCenter, QStringLiteral("OUT"));
    return picture;
}

void CParamOutputSelect1::Create(const InitParamRow& row)
{
    CreateList(row, RowCaption(), 100);
    FPicture = new QLabel(FParent);
    FPicture->resize(100, 23);
    FPicture->setAttribute(Qt::WA_TranslucentBackground);
    FPicture->setPixmap(DigOut4Picture());
    FPicture->hide();
    AttachControl(FPicture);
}

QPoint CParamOutputSelect1::Layout(bool visible, int x, int y)
{
    const int listWidth = FittedListWidth();
    FComboBox->setGeometry(x, y + 5, listWidth, FComboBox->height());
    FPicture->setGeometry(x + listWidth + 30, y + 5, 100, 23);
    FCaptionLabel->move(FPicture->x() + 100 + 20, y + 10);
    for (QWidget* part : {static_cast<QWidget*>(FComboBox.data()), static_cast<QWidget*>(FPicture.data()),
                          static_cast<QWidget*>(FCaptionLabel.data())})
        part->setVisible(visible);
    return QPoint(x, y + 25);
}

} // namespace vx
