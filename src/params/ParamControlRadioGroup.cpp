/*
 * Builds a group box with one radio button per option and turns a left-button release on a button
 * into a field write. An event filter on each button passes the release to RadioMouseUp, which
 * sets the field from the value table, lets OptionChosen react and then posts the write with
 * WriteExtra. In the other direction, UpdateDisplay looks the field's value up in the same table
 * and checks the button at that index, so buttons, item texts and table entries must keep the same
 * order.
 */
#include "params/ParamControlRadioGroup.h"

#include "platform/WindowMessages.h"

#include <QEvent>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>

namespace vx {

namespace {

// Hands the left-button releases of one radio button to its control.
class TReleaseFilter : public QObject {
public:
    TReleaseFilter(QObject* parent, CParamControlRadioGroup& control, int index)
        : QObject(parent), FControl(control), FIndex(index)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                FControl.RadioMouseUp(FIndex, mouse->position().toPoint());
        }
        // The base returns false, so the button still receives the release and checks itself after
        // the control has handled it.
        return QObject::eventFilter(watched, event);
    }

private:
    CParamControlRadioGroup& FControl;
    int FIndex;
};

} // namespace

CParamControlRadioGroup::CParamControlRadioGroup(QWidget* parent, TParamHost& host, const InitParamRow& row, int x,
                                                 int y)
    : CParamControlBits(parent, host, row, x, y)
{
    FillOptions(row, 9);
    const int count = static_cast<int>(FItems.size());
    FGroupBox = new QGroupBox(CaptionText(), FParent);
    // Three options give 15 * 3 + 21 = 66 pixels: the buttons start at 15, 30 and 45, and 6 pixels
    // stay free below the last.
    FGroupBox->resize(255, 15 * count + 21);
    FGroupBox->hide();
    ApplyHint(FGroupBox, 0);
    AttachControl(FGroupBox);
    for (int i = 0; i < count; ++i) {
        auto* button = new QRadioButton(ItemText(i), FGroupBox);
        button->setGeometry(8, 15 + 15 * i, TextWidth(button->text()) + 20, 15);
        button->installEventFilter(new TReleaseFilter(button, *this, i));
        button->setChecked(i == 0);
        ApplyHint(button, i + 1);
        // An option whose table value is -1 is shown but cannot be chosen.
        button->setEnabled(FValueTable.ValueOf(i) != -1);
        FButtons.emplace_back(button);
    }
    PostBind();
    FSavable = true;
}

int CParamControlRadioGroup::GetHeight() const
{
    return (FGroupBox ? FGroupBox->height() : 0) + 1;
}

void CParamControlRadioGroup::UpdateDisplay()
{
    const int index = FValueTable.IndexOf(static_cast<int>(GetFieldValue()));
    // A value without an option leaves the checked button as it was.
    if (index >= 0 && index < static_cast<int>(FButtons.size()) && FButtons[static_cast<std::size_t>(index)])
        FButtons[static_cast<std::size_t>(index)]->setChecked(true);
}

QPoint CParamControlRadioGroup::Layout(bool visible, int x, int y)
{
    FGroupBox->move(x, y + 2);
    FGroupBox->setVisible(visible);
    return QPoint(x, y + GetHeight());
}

void CParamControlRadioGroup::RadioMouseUp(int index, QPoint pos)
{
    if (index < 0 || index >= static_cast<int>(FButtons.size()))
        return;
    QRadioButton* button = FButtons[static_cast<std::size_t>(index)];
    if (!button || !button->isEnabled())
        return;
    // Qt sends the release to the button that was pressed even when the pointer has left it, so
    // dragging off a button before letting go cancels the write.
    if (pos.x() < 0 || pos.x() > button->width() || pos.y() < 0 || pos.y() > button->height())
        return;
    SetFieldValue(FValueTable.ValueOf(index));
    OptionChosen();
    PostWrite(WriteExtra());
}

} // namespace vx
