/*
 * Reads a lamp row's cells into fields, builds the picture and, for selectable inputs, two voltage
 * texts, then redraws and handles clicks. Derived classes supply geometry, size, colour and
 * drawing; Create must call MakeGeometry before the others, which read FGeometry. UpdateDisplay
 * repaints the one FBitmap from the field value. A click is mapped to a bit through HitBit and
 * either posts an output change or moves the voltage texts to another input, kept in
 * FSelectedLamp.
 */
#include "params/ParamBitLampsBase.h"

#include "params/ItemList.h"
#include "params/LampImage.h"
#include "params/LampImageList.h"
#include "params/TextColour.h"
#include "platform/Numbers.h"
#include "platform/WindowMessages.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace vx {

namespace {
constexpr std::size_t MaxLampNames = 20;
constexpr int VoltageTextWidth = 50;
} // namespace

void CParamBitLampsBase::Create(const InitParamRow& row)
{
    FLampFlags = row[9].Int;
    // The cell holds the address of a pointer, not of the list itself, so the list is null without
    // a reference and also while that pointer is unset.
    const auto* listAddress = static_cast<TLampImageList* const*>(row[10].Ref);
    FLampList = listAddress ? *listAddress : nullptr;
    FLampImageIndex = row[11].Int;
    FFirstLampNumber = row[12].Int;
    FValueRegister = row[13].Int;
    FValueRegister2 = row[14].Int;
    FStatusRegister = row[15].Int;
    if (HasNames()) {
        for (int i = 0; i <= FBitWidth && 16 + i < static_cast<int>(RowCells); ++i) {
            std::string name = RowText(row[static_cast<std::size_t>(16 + i)]);
            if (name.size() >= 2 && FLampNames.size() < MaxLampNames)
                FLampNames.push_back(std::move(name));
        }
    }
    FSelectedLamp = 0;
    if ((FLampFlags & lfSelect) && FValueRegister != 0) {
        for (auto* text : {&FVoltageText, &FVoltageText2}) {
            *text = new QLabel(FParent);
            SetTextColour(*text, Qt::darkGreen);
            (*text)->resize(VoltageTextWidth, 15);
            (*text)->hide();
            AttachControl(*text);
        }
    }
    // Without a picture list, 16 by 16 still gives the lamps a size for layout and clicks.
    const int w = FLampList ? FLampList->Width() : 16;
    const int h = FLampList ? FLampList->Height() : 16;
    FGeometry = MakeGeometry(w, h);
    FLampImage = new TLampImage(FParent);
    FBitmap = QPixmap(BitmapSize());
    FBitmap.fill(FillColour());
    FLampImage->resize(BitmapSize());
    FLampImage->hide();
    // LampClick gets no point from the signal and works from FPointer. Both lambdas capture this,
    // so the control must outlive any signal from the image.
    QObject::connect(FLampImage, &TLampImage::clicked, [this] { LampClick(); });
    QObject::connect(FLampImage, &TLampImage::pointerMoved, [this](QPoint pos) { LampMouseMove(pos); });
    ApplyHint(FLampImage, 0);
    AttachControl(FLampImage);

    PostPoll(FRegister, MaskWidth());
    UpdateDisplay();
    PostBind();
    if (FVoltageText) {
        PostPoll(FStatusRegister, 0);
        // The texts of the selected input stay live from the start, not only after a click.
        for (const int base : {FValueRegister, FValueRegister2})
            if (base != 0)
                PostPoll(base + FSelectedLamp, MaskWidth());
    }
}

QPixmap CParamBitLampsBase::LampPicture(bool on) const
{
    if (!FLampList)
        return QPixmap();
    // The lit picture comes first: an index of 4 means 4 for on and 5 for off.
    return FLampList->Image(on ? FLampImageIndex : FLampImageIndex + 1);
}

QString CParamBitLampsBase::LampLabel(int k) const
{
    const int bit = FGeometry.BitOfLamp(k);
    if (bit >= 0 && bit < static_cast<int>(FLampNames.size()))
        return Gui(FLampNames[static_cast<std::size_t>(bit)]);
    return QString::number(LampNumber(bit, FFirstLampNumber));
}

void CParamBitLampsBase::ShowVoltages()
{
    if (!FVoltageText || FValueRegister < 1 || FValueRegister > 254)
        return;
    const int bases[] = {FValueRegister, FValueRegister2};
    QLabel* texts[] = {FVoltageText, FVoltageText2};
    for (int i = 0; i < 2; ++i) {
        const CParamControl* source = FHost.FindControlByRegister(bases[i] + FSelectedLamp);
        // A raw 1234 at scale 0.01 shows as 12.34 Volts; with no control for the register the text
        // shows 0.00.
        const double volts = source ? source->GetValue() * source->GetScale() : 0.0;
        if (!texts[i])
            continue;
        texts[i]->setText(Gui(FormatFixed(volts, 2) + " Volts"));
        // Wide enough for its text in any font.
        texts[i]->resize(std::max(VoltageTextWidth, texts[i]->sizeHint().width()), texts[i]->height());
    }
}

void CParamBitLampsBase::UpdateDisplay()
{
    if (!FLampImage)
        return;
    FBitmap.fill(FillColour());
    ShowVoltages();
    {
        // The block ends the painter before the label takes FBitmap, as a pixmap should not be
        // copied while it is painted on.
        QPainter painter(&FBitmap);
        DrawLamps(painter, GetFieldValue());
    }
    FLampImage->setPixmap(FBitmap);
}

void CParamBitLampsBase::LampClick()
{
    if (!(FLampFlags & (lfOutput | lfSelect)))
        return;
    const std::optional<int> hit = FGeometry.HitBit(FPointer.x(), FPointer.y());
    // A bit above 31 would make the shifts below undefined.
    if (!hit || *hit < 0 || *hit > 31)
        return;
    const int b = *hit;
    const std::uint32_t field = GetFieldValue();
    if (FLampFlags & lfOutput) {
        UpdateDisplay();
        // The first message carries the whole new field, the second just the bit's new state:
        // field 5 gives 7 and 1 for bit 1, but 1 and 0 for bit 2.
        Post(WM_VX_MODULEOUTPUTS, b, static_cast<std::intptr_t>(static_cast<std::int32_t>(field ^ (1u << b))));
        Post(WM_VX_SETOUTPUT, b, ((field >> b) & 1u) == 0 ? 1 : 0);
        return;
    }
    if (b == FSelectedLamp)
        return;
    for (const int base : {FValueRegister, FValueRegister2}) {
        const int oldReg = base + FSelectedLamp;
        const int newReg = base + b;
        CParamControl* voltage = FHost.FindControlByRegister(oldReg);
        if (!voltage)
            continue;
        // Going from lamp 0 to 3 with base 40 moves the control from register 40 to 43.
        // SetRegister has to run before the redraw, where ShowVoltages looks the control up by its
        // new register.
        Post(WM_VX_UNBINDCONTROL, oldReg, static_cast<std::intptr_t>(voltage->Id()));
        Post(WM_VX_BINDCONTROL, newReg, static_cast<std::intptr_t>(voltage->Id()));
        Post(WM_VX_POLLREG, newReg, oldReg);
        voltage->SetRegister(newReg);
    }
    // Set after the loop, which needs the old lamp, and before the redraw, which reads the new
    // one.
    FSelectedLamp = b;
    UpdateDisplay();
}

} // namespace vx
