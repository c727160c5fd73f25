/*
 * Edits one number, a wait in milliseconds, kept in an element's cells. LoadCells turns the stored
 * value into text, the user changes it, done() checks its range when the dialog is accepted, and
 * SaveCells turns the text back into a stored value. The text of the line edit is the only state
 * between these steps, so a caller loads before showing and saves after acceptance.
 */
#include "plov/gui/PlovWareWaitTime.h"

#include "platform/Numbers.h"
#include "plov/PlovPrompt.h"
#include "plov/ValueCell.h"
#include "plov/gui/RegisterOrNumber.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

TPlovWareWaitTime::TPlovWareWaitTime(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareWaitTime");
    setWindowTitle("Wait Time");
    auto* label = new QLabel("Time", this);
    label->setGeometry(8, 12, 40, 22);
    FTime = new QLineEdit("0", this);
    FTime->setGeometry(50, 12, 100, 22);
    label->setBuddy(FTime);
    auto* unit = new QLabel("ms", this);
    unit->setGeometry(156, 12, 30, 22);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(26, 46, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(107, 46, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(190, 79);
}

void TPlovWareWaitTime::LoadCells(const TElementCells& cells)
{
    std::size_t cursor = 0;
    std::uint8_t unit = 0;
    double time = 0.0;
    // The unit read here is dropped; SaveCells writes 0 in its place.
    ReadValueCell(cells, cursor, unit, time);
    FTime->setText(TextOfReal(time));
}

void TPlovWareWaitTime::SaveCells(TElementCells& cells) const
{
    // Converted before the write, so a text that throws leaves the cells as they were.
    const double time = RealOfText(FTime->text());
    std::size_t cursor = 0;
    WriteValueCell(cells, cursor, 0, time);
}

void TPlovWareWaitTime::FormShow()
{
    FTime->setFocus();
}

void TPlovWareWaitTime::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

// accept() and reject() both end here, so the check covers the OK button and the Enter key alike,
// while Cancel passes another result and skips it.
void TPlovWareWaitTime::done(int result)
{
    if (result == QDialog::Accepted) {
        // A text that is no number is left to the save, which tells so.
        const auto time = ParseDouble(FTime->text().toStdString());
        // Both ends are allowed: 0 and 65535 pass, -1 and 65535.5 are refused, and a fraction such
        // as 12.5 goes through. Returning without QDialog::done keeps the dialog open with the
        // typed text.
        if (time && (*time < 0 || *time > MaxTime)) {
            FPrompt.ShowMessage("The wait time must be 0 to 65535 ms.");
            FTime->setFocus();
            return;
        }
    }
    QDialog::done(result);
}

} // namespace vx
