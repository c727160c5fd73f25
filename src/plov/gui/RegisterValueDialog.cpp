/*
 * Holds the checks and the closing rules common to dialogs that enter a register and a value. A
 * change in the register box refreshes the units and FRegister; OK checks the register first and
 * then the value. FCloseAllowed carries the outcome to the button handler and to the close box.
 * The derived dialog must create the widgets before it calls ConnectWidgets, which uses the
 * pointers at once.
 */
#include "plov/gui/RegisterValueDialog.h"

#include "plov/PlovPrompt.h"
#include "plov/gui/RegisterChoice.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TRegisterValueDialog::TRegisterValueDialog(IPlovPrompt& prompt, long long highest, QWidget* parent,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , FPrompt(prompt)
    , FHighest(highest)
{
}

void TRegisterValueDialog::ConnectWidgets()
{
    // OKButtonClick only checks and sets the flag; the closing is done here, so calling it
    // directly never closes the dialog.
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        OKButtonClick();
        if (FCloseAllowed)
            done(Accepted);
    });
    connect(FCancelButton, &QPushButton::clicked, this, &TRegisterValueDialog::reject);
    // FLoading lets the box be filled by code without the units being rebuilt for each change of
    // text.
    connect(FRegNo, &QComboBox::editTextChanged, this, [this] {
        if (!FLoading)
            RegNoChange();
    });
    // activated comes from the user's picks only, and also when the same item is picked again,
    // where the text does not change.
    connect(FRegNo, &QComboBox::activated, this, [this] { RegNoSelect(); });
}

std::optional<long long> TRegisterValueDialog::ChosenRegister() const
{
    const int item = ItemOfText(*FRegNo);
    // An item gives the part before " - ", so "12 - Name" is 12. Typed text is converted whole, so
    // "12 - Nam" matching no item gives no number.
    return WholeNumber(item >= 0 ? NumberPart(FRegNo->itemText(item)) : FRegNo->currentText());
}

std::string TRegisterValueDialog::RangeRefusal(const std::optional<long long>& reg, const QString& text) const
{
    if (!reg)
        return NotWholeNumberText(text);
    if (*reg < 1 || *reg > FHighest)
        return "The register number must be 1 to " + std::to_string(FHighest) + ".";
    return {};
}

void TRegisterValueDialog::OKButtonClick()
{
    // Allowed until a refusal takes it back below. The value is looked at only when the register
    // passed, so one message appears at a time and the focus goes to the field it concerns.
    FCloseAllowed = true;
    std::string refusal = RegisterRefusal();
    QWidget* field = FRegNo;
    if (refusal.empty() && !DecimalNumber(FValue->text())) {
        refusal = NotNumberText(FValue->text());
        field = FValue;
    }
    if (refusal.empty())
        return;
    FCloseAllowed = false;
    FPrompt.ShowMessage(refusal);
    field->setFocus();
}

void TRegisterValueDialog::CancelButtonClick()
{
    FCloseAllowed = true;
}

void TRegisterValueDialog::RegNoChange()
{
    UnitsForText(*FUnit, Catalogue(), FRegNo->currentText(), FRegister);
}

void TRegisterValueDialog::RegNoSelect()
{
    const int item = ItemOfText(*FRegNo);
    UnitsForText(*FUnit, Catalogue(), item >= 0 ? FRegNo->itemText(item) : FRegNo->currentText(), FRegister);
}

void TRegisterValueDialog::FormShow()
{
    FRegNo->setFocus();
}

void TRegisterValueDialog::showEvent(QShowEvent* event)
{
    CentreOnMainWindow(*this);
    FormShow();
    QDialog::showEvent(event);
}

// The close box does nothing until OK or Cancel allowed it, and then closes like Cancel.
void TRegisterValueDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    if (!FCloseAllowed) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Cancel button.
void TRegisterValueDialog::reject()
{
    // The flag is set first, so CloseAllowed() is already true for slots that run on the
    // rejection.
    CancelButtonClick();
    QDialog::reject();
}

} // namespace vx
