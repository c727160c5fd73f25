/*
 * Adds a picture label to the combo control and lays the row out from left to right as list,
 * picture and caption. Create must run before Layout, which places the widgets made there.
 */
#include "params/ParamOutputSelect1.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

namespace vx {

void CParamOutputSelect1::Create(const InitParamRow& row)
{
    CreateList(row, RowCaption(), 100);
    FPicture = new QLabel(FParent);
    FPicture->resize(100, 23);
    FPicture->setAttribute(Qt::WA_TranslucentBackground);
    FPicture->hide();
    AttachControl(FPicture);
}

void CParamOutputSelect1::SetPicture(const QPixmap& picture)
{
    // Before Create there is no label, and the picture is dropped rather than kept for later.
    if (FPicture)
        FPicture->setPixmap(picture);
}

QPoint CParamOutputSelect1::Layout(bool visible, int x, int y)
{
    const int listWidth = FittedListWidth();
    FComboBox->setGeometry(x, y + 5, listWidth, FComboBox->height());
    // With x = 0 and a list 120 wide, the picture starts at 150 and the caption at 270.
    FPicture->setGeometry(x + listWidth + 30, y + 5, 100, 23);
    FCaptionLabel->move(FPicture->x() + 100 + 20, y + 10);
    for (QWidget* part : {static_cast<QWidget*>(FComboBox.data()), static_cast<QWidget*>(FPicture.data()),
                          static_cast<QWidget*>(FCaptionLabel.data())})
        part->setVisible(visible);
    return QPoint(x, y + 25);
}

} // namespace vx
