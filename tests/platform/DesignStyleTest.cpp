// The design style's drop-down lists leave a narrow list of the windows' layout the room for its
// choices, and shorten a choice that is wider than the field with an ellipsis.
#include "platform/qt/DesignStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

namespace {

QStyleOptionComboBox ListShowing(const QComboBox& list, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(&list);
    option.editable = false;
    option.frame = true;
    option.currentText = text;
    return option;
}

// The choice's label as the style draws it in the list, on white.
QImage LabelOf(const QComboBox& list, const QString& text)
{
    const QStyleOptionComboBox option = ListShowing(list, text);
    QImage image(list.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list.style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &list);
    return image;
}

// The rightmost drawn column of the image, or -1.
int LastDrawnColumn(const QImage& image)
{
    for (int x = image.width() - 1; x >= 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return x;
    return -1;
}

TEST(DesignStyle, ANarrowListShowsItsShortChoicesWholeAndShortensLongOnes)
{
    vx::UseDesignStyle();
    QComboBox list;
    list.resize(70, list.sizeHint().height());
    const QStyleOptionComboBox option = ListShowing(list, QString());
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    // The label keeps a pixel from the field's edges.
    for (const QString& choice : {QStringLiteral("Disabled"), QStringLiteral("Output 8")})
        EXPECT_GE(field.width() - 2, list.fontMetrics().horizontalAdvance(choice)) << choice.toStdString();
    // A long choice ends inside the field, its last letters given up for the ellipsis.
    const QString tooLong = QStringLiteral("Relative+absolute");
    ASSERT_GT(list.fontMetrics().horizontalAdvance(tooLong), field.width());
    const QImage shown = LabelOf(list, tooLong);
    const int last = LastDrawnColumn(shown);
    EXPECT_GT(last, field.left() + field.width() / 2);
    EXPECT_LE(last, field.right());
    QComboBox wide;
    wide.resize(400, list.height());
    const QImage whole = LabelOf(wide, tooLong);
    EXPECT_FALSE(shown.copy(0, 0, last + 1, shown.height()) == whole.copy(0, 0, last + 1, whole.height()))
        << "the list shows the beginning of the text, cut off at the field's end";
    // The arrow stays in the list, right of the field.
    const QRect arrow = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, &list);
    EXPECT_GE(arrow.left(), field.right());
    EXPECT_LE(arrow.right(), list.width() - 1);
}

} // namespace
