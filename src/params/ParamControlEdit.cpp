/*
 * Shows a register as a number with a unit and turns the user's entries, steps and unit changes
 * into new values. The number itself is worked out by the TEditModel that Create builds from the
 * row; this class owns the widgets and the message traffic. The value exists twice, in FValue and
 * in the model: methods hand FValue to the model before it calculates, and call SyncValue after it
 * has changed the value. Writes and reads are only posted, never carried out here.
 */
#include "params/ParamControlEdit.h"

#include "params/ClickLabel.h"
#include "params/LabelFit.h"
#include "params/TextColour.h"
#include "params/UpDownButtons.h"
#include "platform/WindowMessages.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>

#include <algorithm>

namespace vx {

namespace {

constexpr int EntryWidth = 60;
constexpr int ValueLabelWidth = 80;
constexpr int LabelHeight = 15;
constexpr int CaptionGap = 4;
constexpr int DigitRoom = 8;
constexpr int ValueRoom = 40;

// Hands the Enter key of the entry box to the control and consumes it.
class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* parent, CParamControlEdit& control) : QObject(parent), FControl(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return is the main key and Enter the one on the keypad; both confirm. Returning true
            // keeps the key from the entry box and its parents.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FControl.EntryConfirmed();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CParamControlEdit& FControl;
};

// The height a fresh entry box asks for; the same for every box of one font and style.
int EntryHeight(QLineEdit& entry)
{
    static QFont madeForFont;
    static const QStyle* madeForStyle = nullptr;
    static int height = 0;
    // Polishing settles the box's style and font, which the comparison below depends on.
    entry.ensurePolished();
    // The size hint is asked for again only when the font or style differs from that of the last
    // measured box.
    if (height == 0 || entry.style() != madeForStyle || entry.font() != madeForFont) {
        height = entry.sizeHint().height();
        madeForFont = entry.font();
        madeForStyle = entry.style();
    }
    return height;
}

} // namespace

CParamControlEdit::CParamControlEdit(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y)
    : CParamControl(parent, host, row, x, y)
{
}

CParamControlEdit::~CParamControlEdit() = default;

QString CParamControlEdit::TranslatedUnit(const std::string& unit) const
{
    // An id of 0 means the unit has no language text, and it is shown as the row spells it.
    const int id = UnitTextId(unit);
    return id ? LangTextOr(id, Gui(unit)) : Gui(unit);
}

void CParamControlEdit::Create(const InitParamRow& row)
{
    FValue = 0;
    // The model comes first: the units, scale, mask and the choice of widgets below are all read
    // from its row.
    FModel = std::make_unique<TEditModel>(ReadEditRow(row));
    const TEditRow& r = FModel->Row();
    FUserUnit = TranslatedUnit(r.UserUnit);
    FMotorUnit = TranslatedUnit(r.MotorUnit);
    FScale = r.Scale;
    FMask = FModel->Mask();

    FValueLabel = new TClickLabel(FParent);
    FValueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FValueLabel->resize(ValueLabelWidth, LabelHeight);
    SetTextColour(FValueLabel, Qt::blue);
    QObject::connect(FValueLabel, &TClickLabel::clicked, [this] { RequestRead(); });

    FCaptionLabel = new TClickLabel(FParent);
    FCaptionLabel->setText(CaptionText());
    FitLabelToText(FCaptionLabel);
    QObject::connect(FCaptionLabel, &TClickLabel::clicked, [this] { RequestRead(); });

    if (r.Has(efUpDown)) {
        FUpDown = new TUpDownButtons(FParent);
        FUpDown->resize(TUpDownButtons::DefaultWidth, 20);
        QObject::connect(FUpDown, &TUpDownButtons::stepped, [this](bool up) { Step(up); });
    }
    if (r.Has(efEditable)) {
        FEntry = new QLineEdit(FParent);
        FEntry->resize(EntryWidth, EntryHeight(*FEntry));
        // The filter is a child of the entry box, so it is deleted with the box and needs no other
        // owner.
        FEntry->installEventFilter(new TEnterFilter(FEntry, *this));
    }
    FSavable = r.Has(efSavable);

    FUnitLabel = new TClickLabel(FParent);
    ShowUnit();
    // Without a motor unit there is nothing to switch to, so the unit label gets no click handler.
    if (!FMotorUnit.isEmpty())
        QObject::connect(FUnitLabel, &TClickLabel::clicked, [this] { ToggleUnits(); });

    for (QWidget* part : {static_cast<QWidget*>(FValueLabel.data()), static_cast<QWidget*>(FCaptionLabel.data()),
                          static_cast<QWidget*>(FUpDown.data()), static_cast<QWidget*>(FEntry.data())}) {
        // The up/down buttons and the entry box exist only where the row's flags ask for them.
        if (!part)
            continue;
        ApplyHint(part, 0);
        part->hide();
        AttachControl(part);
    }
    // The unit label is handled apart from the loop because it takes hint 1, the other parts hint
    // 0.
    ApplyHint(FUnitLabel, 1);
    FUnitLabel->hide();
    AttachControl(FUnitLabel);

    if (!r.Has(efEditable))
        PostPoll(FRegister, FModel->PollWidth());
    if (r.Has(efReadOnly) && FEntry) {
        FEntry->setEnabled(false);
        QPalette palette = FEntry->palette();
        // The box takes the button colour as its background in each colour group, so that it looks
        // read-only as well as being disabled.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setBrush(group, QPalette::Base, palette.brush(group, QPalette::Button));
        FEntry->setPalette(palette);
    }
    UpdateDisplay();
    PostBind();
}

void CParamControlEdit::ShowUnit()
{
    const QString& unit = FModel->ShowUserUnits() ? FUserUnit : FMotorUnit;
    FUnitLabel->setText(unit);
    // An empty unit shrinks the label to zero width, so it takes no room and no clicks.
    if (unit.isEmpty())
        FUnitLabel->resize(0, LabelHeight);
    else
        FitLabelToText(FUnitLabel);
}

void CParamControlEdit::UpdateDisplay()
{
    // An update before Create has no model to work with and is ignored.
    if (!FModel)
        return;
    FModel->SetStoredValue(FValue);
    const std::optional<std::string> text = FModel->UpdateDisplay();
    // When the model returns no text, the label keeps what it shows.
    if (text && FValueLabel)
        FValueLabel->setText(Gui(*text));
}

void CParamControlEdit::SetValue(std::int32_t value)
{
    FModel->SetValue(value);
    // FValue takes the model's result rather than the raw report, so both copies agree before the
    // display is refreshed.
    SyncValue();
    UpdateDisplay();
}

void CParamControlEdit::SetScale(double scale)
{
    FScale = scale;
    FModel->SetScale(scale);
    UpdateDisplay();
}

void CParamControlEdit::Rescale(double factor)
{
    // The model must hold the current value before it is multiplied, or the factor would apply to
    // an outdated one.
    FModel->SetStoredValue(FValue);
    FModel->Rescale(factor);
    SyncValue();
    UpdateDisplay();
}

void CParamControlEdit::SetLimitFactor(double factor)
{
    FModel->SetLimitFactor(factor);
}

std::string CParamControlEdit::GetValueText() const
{
    return FValueLabel ? FValueLabel->text().toStdString() : std::string();
}

void CParamControlEdit::SetControlsEnabled(bool enabled)
{
    for (QWidget* part : {static_cast<QWidget*>(FCaptionLabel.data()), static_cast<QWidget*>(FUnitLabel.data()),
                          static_cast<QWidget*>(FValueLabel.data()), static_cast<QWidget*>(FEntry.data())})
        if (part)
            part->setEnabled(enabled);
}

void CParamControlEdit::EntryConfirmed()
{
    if (!FEntry)
        return;
    FModel->SetStoredValue(FValue);
    // The model parses the text, checks it against the limits and decides whether to write; the
    // status is posted in either case. The limit text is kept for the two out-of-range results
    // only.
    const TEntryResult result = FModel->Enter(FEntry->text().toStdString());
    if (result.Status == stBelowMin || result.Status == stAboveMax) {
        FLimitText = result.LimitText;
        // The message carries its own copy: the control may be gone before it is handled.
        Post(WM_VX_STATUS, result.Status, 0, MakePayload(FLimitText));
    } else {
        Post(WM_VX_STATUS, result.Status, 0);
    }
    // A rejected entry ends here, with FValue and the modified mark unchanged.
    if (!result.Write)
        return;
    SyncValue();
    FModified = true;
    PostWrite();
}

void CParamControlEdit::Step(bool up)
{
    FModel->SetStoredValue(FValue);
    // When the model refuses the step, nothing is stored or posted.
    if (!FModel->Step(up))
        return;
    SyncValue();
    PostWrite();
}

void CParamControlEdit::ToggleUnits()
{
    if (FMotorUnit.isEmpty())
        return;
    FModel->ToggleUnits();
    // The unit text and the number both depend on the model's unit choice, so both are refreshed;
    // the register value stays the same and nothing is written.
    ShowUnit();
    UpdateDisplay();
}

void CParamControlEdit::RequestRead()
{
    Post(WM_VX_READREG, FRegister, FModel->ReadWidth());
}

QPoint CParamControlEdit::Layout(bool visible, int x, int y)
{
    const bool hasEntry = FEntry != nullptr;
    FCaptionLabel->move(x, y);
    const int valueColumn = FUpDown ? 150 : 165;
    // A caption that reaches the value's last digit would run under the value: the row's other
    // parts move right to leave the value its digits. Any shorter caption leaves them in the
    // column the other rows share.
    const int captionEnd = FCaptionLabel->width() + CaptionGap;
    // In the 165 column a caption of 120 ends at 124, and 124 + 8 fits, so nothing shifts. A
    // caption of 170 ends at 174, and 182 is too far: the shift is 174 + 40 - 165 = 49. The
    // value's right edge then lies at x + 214, 40 pixels past the caption's end.
    const int shift = captionEnd + DigitRoom > valueColumn ? captionEnd + ValueRoom - valueColumn : 0;
    const int valueRight = x + valueColumn + shift;
    // The value label has a fixed width and right-aligned text, so it is placed by its right edge
    // and the numbers of different rows line up.
    FValueLabel->move(valueRight - FValueLabel->width(), y);
    if (FUpDown)
        FUpDown->move(x + 155 + shift, y - 3);
    if (FEntry)
        FEntry->move(x + 170 + shift, y - 3);
    // The unit follows the entry box where there is one, otherwise the value.
    int unitLeft = (hasEntry ? x + 235 : x + 180) + shift;
    if (FUnitLabel->text().size() > 7)
        unitLeft -= 2;
    FUnitLabel->move(unitLeft, y);
    for (QWidget* part : OwnedWidgets())
        part->setVisible(visible);
    // The height is settled here because it depends on whether an entry box exists: 20 pixels with
    // one, 10 without.
    FHeight = hasEntry ? 20 : 10;
    return QPoint(x, y + FHeight);
}

} // namespace vx
