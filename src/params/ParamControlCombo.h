#pragma once
// Kind 10: a field value chosen from a drop-down list. Only the user's choice writes (the
// list's activation, never its index-changed signal); a value shown from the motor writes
// nothing. The other list kinds (18, 19, 22, 25) build on it.
#include "params/ParamControlBits.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>

namespace vx {

class CParamControlCombo : public CParamControlBits {
public:
    using CParamControlBits::CParamControlBits;

    int GetHeight() const override { return 20; }
    bool WritesRegister() const override { return true; }
    void Create(const InitParamRow& row) override;
    void UpdateDisplay() override;
    QPoint Layout(bool visible, int x, int y) override;

    // The user chose item index.
    void ComboChange(int index);

    QComboBox* ComboBox() const { return FComboBox; }
    QLabel* CaptionLabel() const { return FCaptionLabel; }

protected:
    // The common steps; the kinds pass their list width.
    void CreateList(const InitParamRow& row, const QString& caption, int listWidth);
    void FillList();
    // The widest item text on the list's canvas + 30.
    int FittedListWidth() const;
    virtual void AfterDisplay() {}

    QPointer<QLabel> FCaptionLabel;
    QPointer<QComboBox> FComboBox;
};

} // namespace vx
