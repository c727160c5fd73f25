/*
 * Prints a program as pages of rows between a header and a footer. Paint derives the measures from
 * the resolution, the font and the page height, then walks the program indexes, asking the caller
 * for a new page whenever the next row would run into the footer. PaintBands draws header and
 * footer once a page, and PaintRow draws one index with its picture and text. The page total is
 * printed from the first page on, so it is calculated beforehand and has to agree with the breaks
 * made in the loop.
 */
#include "plov/gui/ProgramListing.h"

#include "plov/CommandDescriber.h"
#include "plov/PlovWareState.h"
#include "plov/gui/PlovWareSelectCommand.h"
#include "platform/Windows1252.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace vx {

namespace {

constexpr int ListingPictureLeft = 500;

QString ListingText(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

SListingMetrics::SListingMetrics(int dpiX, int dpiY, int fontPixelHeight, int pageHeight)
{
    // Whole-number division: 600 dpi gives an XUnit of 6 and a YUnit of 3. Under 200 dpi YUnit
    // comes out as 0 and needs the fallback, or the division by it below would fail. YUnit is
    // settled first because XUnit may borrow it.
    XUnit = dpiX / 100;
    YUnit = dpiY / 200;
    if (YUnit == 0)
        YUnit = 10;
    if (XUnit == 0)
        XUnit = YUnit;
    LineHeight = 1 + fontPixelHeight;
    // Rows that do not fit still print, one a page.
    RowsPerPage = std::max(1, (pageHeight - (2 * LineHeight + Gap) * YUnit) / ((Gap + 32) * YUnit));
}

TProgramListing::TProgramListing(const TPlovWareState& state, TPlovWareSelectCommand& palette, std::string setupFile)
    : FState(state), FPalette(palette), FSetupFile(std::move(setupFile))
{
}

void TProgramListing::Paint(QPainter& painter, int dpiX, int dpiY, const QFont& font,
                            const std::function<bool()>& newPage)
{
    // Set before the measures are taken, since the pixel size below is asked of the painter's own
    // font.
    painter.setFont(font);
    const int pageHeight = painter.device()->height();
    const SListingMetrics metrics(dpiX, dpiY, QFontInfo(painter.font()).pixelSize(), pageHeight);
    const int lastIndex = FState.Program().GetLastIndex();
    const int pages = metrics.PageCount(lastIndex);
    int page = 1;
    int row = 0;
    PaintBands(painter, metrics, page, pages);
    // The rows end one band and one gap above the bottom edge. This is the same bound that
    // RowsPerPage is worked out from, so the breaks match the page total; change both together.
    const int rowsEnd = pageHeight - (metrics.LineHeight + metrics.Gap) * metrics.YUnit;
    for (int index = 0; index <= lastIndex; ++index) {
        // The first row of a page prints even where it does not fit; without row > 0 a very short
        // page would be given up blank at the start. In the 53-row example row 52 ends at 6717,
        // within the limit of 6731, and row 53 moves to the next page.
        if (row > 0 && metrics.RowTop(row) + metrics.RowHeight() > rowsEnd) {
            if (!newPage())
                return;
            PaintBands(painter, metrics, ++page, pages);
            row = 0;
        }
        PaintRow(painter, metrics, row++, index);
    }
}

std::string TProgramListing::ProgramTypeText() const
{
    // The text is found by its distance from txFirstProgramType, so the program type texts must
    // stand in the order of the program modes.
    std::string text = FState.Text(txFirstProgramType + static_cast<int>(FState.Program().GetProgramMode()));
    const ProgramSetup& setup = FState.Setup();
    std::string settings;
    if (setup.InputFilter)
        settings = FState.Text(txInputFilter);
    // The separator appears only between two settings: both give "type (filter + skip)", one gives
    // "type (skip)", none leaves the bare type.
    if (setup.SkipInitialization)
        settings += (settings.empty() ? "" : " + ") + FState.Text(txSkipInitialization);
    if (!settings.empty())
        text += " (" + settings + ")";
    return text;
}

void TProgramListing::PaintBands(QPainter& painter, const SListingMetrics& metrics, int page, int pages) const
{
    const int width = painter.device()->width();
    const int band = metrics.LineHeight * metrics.YUnit;
    const QFontMetrics fonts = painter.fontMetrics();

    const QString type = ListingText(ProgramTypeText());
    const QRect header(0, 0, width, band);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, type);
    // File and type share the header line, so the file gets what the type leaves, less a gap of 50
    // XUnit: 4800 - 900 - 300 = 3600 pixels at an XUnit of 6. A type wider than the page leaves 0,
    // not a negative width.
    const int fileRoom = std::max(0, width - fonts.horizontalAdvance(type) - 50 * metrics.XUnit);
    // Shortened in the middle, so the start of the path and the file name at its end stay
    // readable.
    const QString file = fonts.elidedText(QString::fromStdString(FSetupFile), Qt::ElideMiddle, fileRoom);
    painter.drawText(QRect(0, 0, fileRoom, band), Qt::AlignLeft | Qt::AlignVCenter, file);

    const QRect footer(0, painter.device()->height() - band, width, band);
    // Read anew for each page, so the pages of a long print can show different times.
    const QString now = QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, now);
    const std::string checksum = FState.Text(txModuleChecksum) + ": " + std::to_string(FState.ExpectedChecksum());
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, ListingText(checksum));
    const std::string number = FState.Text(txPage) + ": " + std::to_string(page) + "/" + std::to_string(pages);
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, ListingText(number));
}

void TProgramListing::PaintRow(QPainter& painter, const SListingMetrics& metrics, int row, int index)
{
    const auto element = static_cast<std::uint16_t>(index);
    const int top = metrics.RowTop(row);
    const QRect picture(ListingPictureLeft, top, 32 * metrics.XUnit, metrics.RowHeight());
    std::uint8_t commandId = 0;
    std::span<const std::uint8_t> cells;
    // An index without an element, or a command without a glyph, prints no picture but still gets
    // its row text.
    if (FState.Program().GetElement(element, commandId, cells)) {
        const QImage& glyph = FPalette.GetGrayGlyph(commandId);
        if (!glyph.isNull())
            painter.drawImage(picture, glyph);
    }
    const SRowText text = TCommandDescriber(FState.Program(), FState.MotorFamily()).RowText(element);
    // right() is the last pixel inside the picture, hence the + 1: at an XUnit of 6 the picture
    // covers 500 to 691 and the text starts at 692 + 60 = 752.
    const int left = picture.right() + 1 + 10 * metrics.XUnit;
    const QRect room(left, top, std::max(0, painter.device()->width() - left), metrics.RowHeight());
    // The row text comes in Windows-1252, unlike the UTF-8 texts that go through ListingText, and
    // is decoded before its width is measured.
    const QString full = QString::fromStdString(DecodeWindows1252(text.Hint));
    painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(full, Qt::ElideRight, room.width()));
}

} // namespace vx
