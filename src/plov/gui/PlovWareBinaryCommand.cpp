/*
 * Lets the user edit a list of raw bytes as text and writes it back into element cells. SetCells
 * formats the cells into the line edit, and GetCells parses that text into a count followed by the
 * bytes. Both buttons record the choice in FAccepted and then reach done(), which keeps the dialog
 * open while FormCloseQuery refuses the text. The check and the final read use the same parser.
 */
#include "plov/gui/PlovWareBinaryCommand.h"

#include "plov/BinaryCodeText.h"
#include "plov/PlovPrompt.h"
#include "plov/gui/RegisterChoice.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace vx {

TPlovWareBinaryCommand::TPlovWareBinaryCommand(IPlovPrompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , FPrompt(prompt)
{
    setObjectName("PlovWareBinaryCommand");
    setWindowTitle("Enter binary code");
    setFixedSize(440, 72);
    FLabel = new QLabel("Binary code:", this);
    FLabel->setGeometry(8, 12, 70, 16);
    FCode = new QLineEdit(this);
    FCode->setGeometry(80, 8, 352, 22);
    FOKButton = new QPushButton("OK", this);
    FOKButton->setGeometry(272, 40, 75, 25);
    FOKButton->setDefault(true);
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        // The flag must be set before accept(), which runs done() at once: FormCloseQuery checks
        // the text only while FAccepted is true.
        OKButtonClick();
        accept();
    });
    FCancelButton = new QPushButton("Cancel", this);
    FCancelButton->setGeometry(356, 40, 75, 25);
    connect(FCancelButton, &QPushButton::clicked, this, [this] {
        CancelButtonClick();
        reject();
    });
}

void TPlovWareBinaryCommand::SetCells(const TElementCells& cells)
{
    FCode->setText(QString::fromStdString(FormatBinaryCode(cells)));
}

void TPlovWareBinaryCommand::GetCells(TElementCells& cells) const
{
    const SBinaryCode code = ParseBinaryCode(FCode->text().toStdString());
    // Text that does not parse leaves the cells untouched.
    if (code.Fault != SBinaryCode::EFault::None)
        return;
    // Cell 0 holds the count and the bytes start at cell 1: 7,8,9 gives the cells 3, 7, 8, 9.
    // Cells after the last byte keep their old values.
    cells[0] = static_cast<std::uint8_t>(code.Bytes.size());
    for (std::size_t i = 0; i < code.Bytes.size(); ++i)
        cells[i + 1] = code.Bytes[i];
}

void TPlovWareBinaryCommand::showEvent(QShowEvent* event)
{
    CentreOnMainWindow(*this);
    QDialog::showEvent(event);
    FormShow();
}

void TPlovWareBinaryCommand::FormShow()
{
    // An OK from an earlier showing must not count for this one.
    FAccepted = false;
    FCode->setFocus();
}

bool TPlovWareBinaryCommand::FormCloseQuery()
{
    if (!FAccepted)
        return true;
    const std::string text = FCode->text().toStdString();
    const SBinaryCode code = ParseBinaryCode(text);
    if (code.Fault == SBinaryCode::EFault::None)
        return true;
    FPrompt.ShowMessage(code.Fault == SBinaryCode::EFault::TooMany ? "A binary command holds at most 49 bytes."
                                                                   : "Invalid value");
    FCode->setFocus();
    // The offset counts bytes of UTF-8; the caret counts characters.
    FCode->setCursorPosition(static_cast<int>(QString::fromStdString(text.substr(0, code.FaultAt)).size()));
    return false;
}

void TPlovWareBinaryCommand::done(int result)
{
    // Escape and the title bar close without a button: that is no OK.
    if (result != QDialog::Accepted)
        FAccepted = false;
    // Returning before QDialog::done keeps the dialog open with the text as typed.
    if (!FormCloseQuery())
        return;
    QDialog::done(result);
}

} // namespace vx
