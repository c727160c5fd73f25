#pragma once
// What the motion dialogs share: numbers typed with the point as decimal separator, stored
// numbers shown in the row texts' format, and combo boxes in which "Register 1" to "Register 3"
// stand for the program's system variables of those names in place of a typed number.
#include <QString>

class QComboBox;
class QWidget;

namespace vx {

// The number a text is; throws the conversion error for any other text.
double RealOfText(const QString& text);
QString TextOfReal(double value);

struct SRegisterOrNumber {
    bool Register = false;   // Value is then the item index 0 to 2
    double Value = 0.0;
};

// Editable, "Register 1" to "Register 3", the text "0"; typed text is not completed, four rows
// drop down.
QComboBox* CreateRegisterOrNumberCombo(QWidget* parent);
// The chosen item, or the text as a number (throws as RealOfText).
SRegisterOrNumber ReadRegisterOrNumber(const QComboBox& combo);
// A register index beyond the list shows as its number.
void ShowRegisterOrNumber(QComboBox& combo, bool isRegister, double value);

} // namespace vx
