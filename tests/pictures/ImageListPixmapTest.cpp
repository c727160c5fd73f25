// Image lists as Qt shows them, and the system colours taken from the palette.
#include "pictures/ImageList.h"
#include "pictures/qt/ImageListPixmap.h"
#include "pictures/qt/PaletteSystemColors.h"

#include "PictureSamples.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

using vx::TBitmap;
using vx::TImageList;

// A 4 x 2 image: the left column the mask colour, the rest in the given colour.
TBitmap Picture(std::uint8_t blue, std::uint8_t green, std::uint8_t red)
{
    TBitmap bitmap(4, 2, vx::TPixelFormat::pf24bit);
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column) {
            std::uint8_t* pixel = bitmap.ScanLine(row) + 3 * column;
            // Column 0 gets 00 FF 00 in blue, green, red order, which is clLime, the colour the
            // tests pass to AddMasked as the mask.
            const bool edge = column == 0;
            pixel[0] = edge ? 0x00 : blue;
            pixel[1] = edge ? 0xFF : green;
            pixel[2] = edge ? 0x00 : red;
        }
    return bitmap;
}

TEST(ImageListPixmap, IsTransparentWhereTheImageIsMasked)
{
    TImageList list(4, 2);
    list.AddMasked(Picture(10, 20, 30), vx::clLime);
    // Converting to ARGB32 gives plain, not premultiplied, pixels whatever format the pixmap uses,
    // so they can be compared with qRgb values.
    const QImage image = vx::ImageListPixmap(list, 0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 1)), 0);
    // Picture takes blue first and qRgb takes red first, so (10, 20, 30) is expected as qRgb(30,
    // 20, 10).
    EXPECT_EQ(image.pixel(2, 1), qRgb(30, 20, 10));
}

TEST(ImageListIcon, GivesEachListInItsMode)
{
    TImageList normal(4, 2), disabled(4, 2), hot(4, 2);
    normal.AddMasked(Picture(200, 0, 0), vx::clLime);
    disabled.AddMasked(Picture(90, 90, 90), vx::clLime);
    hot.AddMasked(Picture(0, 0, 200), vx::clLime);
    const QIcon icon = vx::ImageListIcon(normal, disabled, hot, 0);
    const auto shown = [&icon](QIcon::Mode mode) {
        // Pixel 3 lies outside the masked column 0. The ratio 1.0 asks for exactly 4 x 2 pixels,
        // independent of the screen's scaling.
        return icon.pixmap(QSize(4, 2), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32).pixel(3, 0);
    };
    // Each list has its own colour, so a mixed-up mode would be noticed. The hot list answers for
    // QIcon::Active.
    EXPECT_EQ(shown(QIcon::Normal), qRgb(0, 0, 200));
    EXPECT_EQ(shown(QIcon::Disabled), qRgb(90, 90, 90));
    EXPECT_EQ(shown(QIcon::Active), qRgb(200, 0, 0));
}

TEST(PaletteSystemColors, FollowTheApplicationPaletteAtEachCall)
{
    // The palette and the colour provider are global to the program. Both are put back at the end,
    // or later tests would see these colours.
    const QPalette saved = QGuiApplication::palette();
    vx::UsePaletteSystemColors();
    QPalette palette = saved;
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Window, QColor(4, 5, 6));
    palette.setColor(QPalette::Highlight, QColor(7, 8, 9));
    QGuiApplication::setPalette(palette);
    // A TColor keeps red in its lowest byte, so QColor(1, 2, 3) reads as 0x030201.
    EXPECT_EQ(vx::ColorToRGB(vx::clBtnFace), 0x030201);
    EXPECT_EQ(vx::ColorToRGB(vx::clMenuBar), 0x060504);
    EXPECT_EQ(vx::ColorToRGB(vx::clMenuHighlight), 0x090807);
    palette.setColor(QPalette::Button, QColor(250, 128, 1));
    QGuiApplication::setPalette(palette);
    // The provider was not installed again after this palette change, so a colour remembered from
    // the first call would still give 0x030201.
    EXPECT_EQ(vx::ColorToRGB(vx::clBtnFace), 0x0180FA);
    QGuiApplication::setPalette(saved);
    vx::SetSystemColorProvider({});
}

} // namespace
