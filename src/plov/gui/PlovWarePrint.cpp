// The program information dialog and the printed listing.
#include "plov/gui/PlovWare.h"

#include "plov/PlovPrompt.h"
#include "plov/gui/PlovWareInfo.h"
#include "plov/gui/ProgramListing.h"
#include "ui/ModalRun.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <exception>

namespace vx {

void TPlovWare::SetInfoDialog(TPlovWareInfo* dialog)
{
    FInfoDialog = dialog;
}

void TPlovWare::ShowProgramInfo(const SProgramInfo& info)
{
    if (!FInfoDialog)
        return;
    // The numeric value of the mode is an offset into a consecutive run of texts, so the enum and
    // the texts from txFirstProgramType on must keep the same order.
    FInfoDialog->Fill(info, FState->Text(txFirstProgramType + static_cast<int>(info.Mode)));
    RunModal(*FInfoDialog);
}

void TPlovWare::PrintProgram()
{
    // Any other mode returns here silently, before code is generated or a printer is asked for.
    const ProgramMode mode = Program().GetProgramMode();
    if (mode != pmRelativeAbsolute && mode != pmEndlessRelative)
        return;
    FState->GenerateCode();
    QPrinter printer(QPrinter::HighResolution);
    try {
        // A false result ends quietly without a message; only an exception is reported to the
        // user.
        if (!FState->Prompt().ChoosePrinter(printer))
            return;
    } catch (const std::exception& error) {
        ShowPrintFailure(error.what());
        return;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowPrintFailure("The printer could not be opened.");
        return;
    }
    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    // The program's font at the printer's resolution.
    QFont font = QApplication::font();
    // A point is 1/72 inch, so 10 points at 600 dpi give 6000 / 72 = 83.3, rounded to 83 pixels.
    // The lower bound of 1 is there because Qt rejects a pixel size of zero or less.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSizeF() * dpiY / 72.0))));
    TProgramListing listing(*FState, FPalette, FSetupFileSource ? FSetupFileSource() : std::string());
    // The callback holds the local printer by reference, so it must not be kept beyond this
    // function.
    listing.Paint(painter, dpiX, dpiY, font, [&printer] { return printer.newPage(); });
    painter.end();
}

void TPlovWare::ShowPrintFailure(const std::string& error)
{
    FState->Prompt().ShowMessage(FState->Text(txPrintFailed) + "\r\n\r\n\"" + error + "\"");
}

} // namespace vx
