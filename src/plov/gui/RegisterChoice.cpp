/*
 * Helpers for editable combo boxes whose items read "12 - Name", and for placing dialogs. A box
 * can hold typed text that is no item, so ItemOfText compares index and text, and NumberPart with
 * WholeNumber turns either form into a number. UnitsForText builds on these to refill a second box
 * with the units of the register named.
 */
#include "plov/gui/RegisterChoice.h"

#include "platform/Numbers.h"
#include "platform/Windows1252.h"
#include "platform/qt/GuardedApplication.h"
#include "plov/PlovParmList.h"

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <QScreen>

namespace vx {

void SetRegisterItems(QComboBox& box, const TStringList& items)
{
    // Clearing and filling change the current item and text; blocked, these steps do not reach the
    // box's listeners as if the user had made them.
    const QSignalBlocker quiet(box);
    box.clear();
    for (const std::string& item : items)
        box.addItem(QString::fromStdString(DecodeWindows1252(item)));
    // Adding the first item to an empty box selects it, which is undone here.
    box.setCurrentIndex(-1);
}

int ItemOfText(const QComboBox& box)
{
    const QString text = box.currentText();
    const int current = box.currentIndex();
    // The index can still point at an item after other text was typed, so the text must match too.
    // Trying the current item first also keeps the right one when two items have the same text,
    // where findText would give the first.
    if (current >= 0 && box.itemText(current) == text)
        return current;
    return box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// A bare number is a loose prefix: "1" also finds "12 - Name", whereas "1 - " does not.
int FirstItemStartingWith(const QComboBox& box, const QString& prefix)
{
    for (int index = 0; index < box.count(); ++index)
        if (box.itemText(index).startsWith(prefix))
            return index;
    return -1;
}

void ShowUnchosenText(QComboBox& box, const QString& text)
{
    // Deselecting clears the edit text, so the new text has to be set afterwards.
    box.setCurrentIndex(-1);
    box.setEditText(text);
}

QString NumberPart(const QString& text)
{
    const qsizetype dash = text.indexOf(" - ");
    return dash < 0 ? text : text.left(dash);
}

std::optional<long long> WholeNumber(const QString& text)
{
    return ParseInt(text.toStdString());
}

std::optional<double> DecimalNumber(const QString& text)
{
    return ParseDouble(text.toStdString());
}

std::string NotWholeNumberText(const QString& text)
{
    return "The register number \"" + text.toStdString() + "\" is not a whole number.";
}

std::string NotNumberText(const QString& text)
{
    return "The value \"" + text.toStdString() + "\" is not a number.";
}

void UnitsForText(QComboBox& unit, const CPlovParmList* catalogue, const QString& text, std::uint16_t& reg)
{
    const auto number = WholeNumber(NumberPart(text));
    if (!number) {
        if (text.contains(" - "))
            TGuardedApplication::ShowError(QString::fromStdString(NotWholeNumberText(NumberPart(text))));
        else
            unit.clear();
        return;
    }
    // Written only after the conversion succeeded; a text that is refused leaves the caller's
    // register as it was.
    reg = static_cast<std::uint16_t>(*number);
    std::uint8_t selected = 0;
    SetRegisterItems(unit, catalogue ? catalogue->GetUnitList(reg, selected) : TStringList{});
    // SetRegisterItems leaves nothing chosen, so the choice follows the filling. It is made after
    // the signals are released, so listeners hear of it.
    unit.setCurrentIndex(selected);
}

void FillUnits(QComboBox& unit, const CPlovParmList* catalogue, std::uint16_t reg, int chosen)
{
    std::uint8_t selected = 0;
    SetRegisterItems(unit, catalogue ? catalogue->GetUnitList(reg, selected) : TStringList{});
    // The stored choice wins over the one the catalogue suggests, which is dropped here. With
    // three units, 2 chooses the last and 3 chooses none.
    unit.setCurrentIndex(chosen < unit.count() ? chosen : -1);
}

void CentreOnMainWindow(QWidget& form)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != &form && window->isVisible() && qobject_cast<QMainWindow*>(window)) {
            // Half the form's size is taken off the window's centre: for a centre of 800, 500 and
            // a form of 300 by 200 the corner goes to 651, 401.
            form.move(window->frameGeometry().center() - form.rect().center());
            return;
        }
    }
    CentreOnScreen(form);
}

void CentreOnScreen(QWidget& form)
{
    // availableGeometry leaves out the space taken by task bars and the like.
    if (const QScreen* screen = form.screen() ? form.screen() : QApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
}

} // namespace vx
