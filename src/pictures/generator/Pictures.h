#pragma once
// The drawings of the program's pictures, each filling a canvas of the given size.
#include <QPainter>
#include <QSizeF>

namespace picturegen {

// The tool bar's buttons: 0 Open, 1 Save, 2 Save in flash, 3 Reset position, 4 Clear errors,
// 5 Reset motor, 6 Filter setup, 7 COM scan, 8 STOP Motor. The menus show the first eight small.
void DrawToolBarIcon(QPainter& p, QSizeF canvas, int button);
void DrawWarningSign(QPainter& p, QSizeF canvas);
// Motors 0 to 5: frame sizes growing, the later ones with a brake.
void DrawMotor(QPainter& p, QSizeF canvas, int model);
void DrawFilterScale(QPainter& p, QSizeF canvas, bool speed);
// The marker of level 0 to 4 on its scale.
void DrawFilterMarker(QPainter& p, QSizeF canvas, bool speed, int level);
void DrawFilterGrid(QPainter& p, QSizeF canvas);
void DrawMotorFlange(QPainter& p, QSizeF canvas);
void DrawCableSchematic(QPainter& p, QSizeF canvas);
void DrawLamp(QPainter& p, QSizeF canvas, bool output);
void DrawMessageIcon(QPainter& p, QSizeF canvas, bool information);
void DrawRadioInverter(QPainter& p, QSizeF canvas);
void DrawAnalogueInput(QPainter& p, QSizeF canvas);
void DrawEncoderInput(QPainter& p, QSizeF canvas);
void DrawDigitalOutput(QPainter& p, QSizeF canvas);
// The program command of ID 1 to 18.
void DrawCommandGlyph(QPainter& p, QSizeF canvas, int commandId);

} // namespace picturegen
