/*
 * Loads a font file into Qt and makes the first family found in it the application font, changing
 * nothing when loading fails.
 */
#include "platform/qt/DesignFont.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace vx {

bool UseDesignFont()
{
    constexpr int PointSize = 8;
    const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (id < 0)
        return false;
    QApplication::setFont(QFont(QFontDatabase::applicationFontFamilies(id).value(0), PointSize));
    return true;
}

} // namespace vx
