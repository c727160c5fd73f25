// Draws every picture of the program and writes it as <id>.png into the folder given, with a
// list of "<id> <file>" lines for the step that compiles them in.
#include "PictureInventory.h"
#include "PngFileWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const std::string folder = argv[1];
    try {
        std::string list;
        for (const auto& entry : picturegen::PictureInventory()) {
            QImage picture(entry.Width, entry.Height, QImage::Format_ARGB32_Premultiplied);
            // Pictures stored without alpha stand on a pale paper of their own.
            picture.fill(entry.Kind == picturegen::TStoredKind::Rgb ? QColor(252, 250, 240) : QColor(Qt::transparent));
            {
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::Antialiasing);
                entry.Draw(painter, QSizeF(entry.Width, entry.Height));
            }
            const std::string file = std::to_string(entry.Id) + ".png";
            picturegen::WritePngFile(folder + "/" + file, picture, entry.Kind, entry.Interlaced);
            list += std::to_string(entry.Id) + ' ' + file + '\n';
        }
        // The list comes last, so a failed run leaves none behind.
        std::ofstream out(folder + "/pictures.txt", std::ios::binary);
        out << list;
        if (!out.flush())
            throw std::runtime_error("cannot write the picture list");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
