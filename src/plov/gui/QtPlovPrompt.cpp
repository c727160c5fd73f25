/*
 * Passes messages and questions on to the message boxes and reduces each answer to a yes or no.
 */
#include "plov/gui/QtPlovPrompt.h"

#include "ui/ModalRun.h"
#include "ui/SessionPeers.h"

#include <QPrintDialog>

namespace vx {

void TQtPlovPrompt::ShowMessage(const std::string& text)
{
    FBoxes.Show(text, "", TBoxIcon::None, TBoxButtons::Ok);
}

bool TQtPlovPrompt::Ask(const std::string& text, const std::string& caption, EPlovButtons buttons)
{
    // Chooses both the buttons shown and the answer that counts as agreement; every other answer
    // gives false.
    const bool yesNo = buttons == EPlovButtons::YesNo;
    const int answer = FBoxes.Show(text, caption, TBoxIcon::Question, yesNo ? TBoxButtons::YesNo : TBoxButtons::OkCancel);
    return answer == (yesNo ? brYes : brOk);
}

bool TQtPlovPrompt::ChoosePrinter(QPrinter& printer)
{
    // The dialog works on the caller's printer, so the accepted settings are found there
    // afterwards.
    QPrintDialog dialog(&printer);
    return RunModal(dialog) == QDialog::Accepted;
}

} // namespace vx
