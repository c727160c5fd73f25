/*
 * Converts between text and numbers, and handles a combo box that holds either a register or a
 * typed number. ReadRegisterOrNumber and ShowRegisterOrNumber are counterparts: the item index
 * serves as the register's value, so the order of the items is part of the stored data.
 */
#include "plov/gui/RegisterOrNumber.h"

#include "platform/Errors.h"
#include "platform/Numbers.h"
#include "plov/CellNumber.h"
#include "plov/RealText.h"
#include "plov/gui/RegisterChoice.h"

#include <QComboBox>

namespace vx {

double RealOfText(const QString& text)
{
    const auto value = ParseDouble(text.toStdString());
    if (!value)
        throw Exception("'" + text.toStdString() + "' is not a valid floating point value");
    return *value;
}

QString TextOfReal(double value)
{
    return QString::fromStdString(FormatReal(value));
}

QComboBox* CreateRegisterOrNumberCombo(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // Enter would otherwise add the typed text as an item, and the item indexes stand for
    // registers.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    combo->setMaxVisibleItems(4);
    combo->addItems({"Register 1", "Register 2", "Register 3"});
    ShowUnchosenText(*combo, "0");
    return combo;
}

SRegisterOrNumber ReadRegisterOrNumber(const QComboBox& combo)
{
    // "Register 2" gives true with 1.0, while a typed "2" gives false with 2.0.
    const int item = ItemOfText(combo);
    if (item >= 0)
        return {true, static_cast<double>(item)};
    return {false, RealOfText(combo.currentText())};
}

void ShowRegisterOrNumber(QComboBox& combo, bool isRegister, double value)
{
    // The fraction is cut off, so a register value of 1.9 selects index 1. The number shown below
    // keeps the value untruncated.
    const int item = TruncateToInt32(value);
    if (isRegister && item >= 0 && item < combo.count()) {
        combo.setCurrentIndex(item);
        return;
    }
    ShowUnchosenText(combo, TextOfReal(value));
}

} // namespace vx
