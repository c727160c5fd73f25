#pragma once
// What the register dialogs share: the register lists of the catalogue in an editable combo box,
// the number an item or a typed text stands for, and where the dialogs open.
#include "plov/StringList.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QComboBox;
class QWidget;

namespace vx {

class CPlovParmList;

// The catalogue's items (Windows-1252) in place of the box's.
void SetRegisterItems(QComboBox& box, const TStringList& items);
// The item the box's text is, -1 when the text is no item (typed or cleared).
int ItemOfText(const QComboBox& box);
// The first item that begins with prefix, -1 when none does.
int FirstItemStartingWith(const QComboBox& box, const QString& prefix);
// Clears the choice and shows text instead.
void ShowUnchosenText(QComboBox& box, const QString& text);
// "12 - Name" gives the text before the first " - "; a text without it is given whole.
QString NumberPart(const QString& text);
// A decimal whole number, blanks around it allowed.
std::optional<long long> WholeNumber(const QString& text);
std::optional<double> DecimalNumber(const QString& text);

// The message of a register or value text that does not convert.
std::string NotWholeNumberText(const QString& text);
std::string NotNumberText(const QString& text);

// The register the text names ("12 - Name" or "12") gets its unit list in unit, with the unit
// the catalogue chose for its group. A text that is no number empties the list; one whose part
// before " - " is no number shows the conversion error and leaves the list.
void UnitsForText(QComboBox& unit, const CPlovParmList* catalogue, const QString& text, std::uint16_t& reg);
// The catalogue's units of reg; chosen beyond the list chooses none.
void FillUnits(QComboBox& unit, const CPlovParmList* catalogue, std::uint16_t reg, int chosen);

void CentreOnMainWindow(QWidget& form);
void CentreOnScreen(QWidget& form);

} // namespace vx
