#pragma once
// What the three lamp kinds share: the lamp cells of the row, the borrowed lamp pictures, the
// voltage texts of selection mode, the requests at creation and the click (output mode posts
// the inverted output word; selection mode moves the voltage controls to the clicked lamp's
// registers). Each kind draws and places its picture.
#include "params/LampGeometry.h"
#include "params/LampImage.h"
#include "params/ParamControlBits.h"

#include <QPixmap>
#include <QPointer>

#include <string>
#include <vector>

#include <QLabel>

namespace vx {

class TLampImageList;

enum TLampFlag : int { lfOutput = 1, lfSelect = 2 };

class CParamBitLampsBase : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;

    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;

    void LampClick();
    void LampMouseMove(QPoint pos) { FPointer = pos; }

    // The label of lamp k (from the left, or from the top in a column).
    QString LampLabel(int k) const;
    const TLampGeometry& Geometry() const { return FGeometry; }
    int SelectedLamp() const { return FSelectedLamp; }
    TLampImage* Image() const { return FLampImage; }
    QLabel* VoltageText() const { return FVoltageText; }
    QLabel* VoltageText2() const { return FVoltageText2; }
    const std::vector<std::string>& LampNames() const { return FLampNames; }

protected:
    virtual TLampGeometry MakeGeometry(int w, int h) const = 0;
    virtual QSize BitmapSize() const = 0;
    virtual QColor FillColour() const = 0;
    virtual bool HasNames() const { return false; }
    // Draws numbers, names and lamps for field value v.
    virtual void DrawLamps(QPainter& painter, std::uint32_t v) = 0;

    QPixmap LampPicture(bool on) const;
    bool Bold(int bit) const { return (FLampFlags & lfSelect) && bit == FSelectedLamp; }
    void ShowVoltages();

    QPointer<TLampImage> FLampImage;
    TLampImageList* FLampList = nullptr;
    QPointer<QLabel> FVoltageText;
    QPointer<QLabel> FVoltageText2;
    int FLampFlags = 0, FLampImageIndex = 0, FFirstLampNumber = 0;
    TLampGeometry FGeometry;
    QPoint FPointer;
    int FSelectedLamp = 0;
    int FValueRegister = 0, FValueRegister2 = 0, FStatusRegister = 0;
    std::vector<std::string> FLampNames;
    QPixmap FBitmap;
};

} // namespace vx
