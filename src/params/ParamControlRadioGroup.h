#pragma once
// Kind 4: a bit field of a register as a group box with one radio button per option. Only a
// mouse release over a button writes its option; a button chosen with the keyboard changes the
// display alone. The radio group is built by the constructor (codes 5 and 24 add to it in
// their Create).
#include "params/ParamControlBits.h"

#include <QPointer>

#include <vector>

#include <QGroupBox>
#include <QRadioButton>

namespace vx {

class CParamControlRadioGroup : public CParamControlBits {
public:
    CParamControlRadioGroup(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y);

    int GetHeight() const override;
    bool WritesRegister() const override { return true; }
    void Create(const InitParamRow& row) override {}
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    QGroupBox* GroupBox() const { return FGroupBox; }
    const std::vector<QPointer<QRadioButton>>& Buttons() const { return FButtons; }

    // A mouse release at pos (the button's coordinates) over button index.
    void RadioMouseUp(int index, QPoint pos);

protected:
    // The extra word of the write (the radio group's lParam).
    virtual std::intptr_t WriteExtra() const { return 0; }
    // Runs after the field is set and before the write is posted.
    virtual void OptionChosen() {}

    QPointer<QGroupBox> FGroupBox;
    std::vector<QPointer<QRadioButton>> FButtons;
};

} // namespace vx
