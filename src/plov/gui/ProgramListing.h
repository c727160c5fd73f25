#pragma once
// The program as printed: on every page a header with the setup file and the program type, a
// footer with the date, the checksum and the page number, and between them one row a program
// index with its command's picture and its row text.
#include <QFont>

#include <functional>
#include <string>

class QPainter;

namespace vx {

class TPlovWareSelectCommand;
class TPlovWareState;

// The listing's measures in device pixels of a page.
struct SListingMetrics {
    // The printer's resolution in dots per inch, the font's pixel height, the page's height.
    SListingMetrics(int dpiX, int dpiY, int fontPixelHeight, int pageHeight);
    int XUnit = 0;
    int YUnit = 0;
    int LineHeight = 0;
    int Gap = 10;
    // At least one, however short the page or large the font.
    int RowsPerPage = 1;
    int PageCount(int lastIndex) const { return lastIndex / RowsPerPage + 1; }
    int RowTop(int row) const { return (LineHeight + Gap + (Gap + 32) * row) * YUnit; }
    int RowHeight() const { return 32 * YUnit; }
};

class TProgramListing {
public:
    // Neither is owned; both outlive the listing.
    TProgramListing(const TPlovWareState& state, TPlovWareSelectCommand& palette, std::string setupFile);

    // Every page on the painter's device in the font; newPage starts the next page, and false
    // from it ends the listing.
    void Paint(QPainter& painter, int dpiX, int dpiY, const QFont& font, const std::function<bool()>& newPage);

private:
    std::string ProgramTypeText() const;
    void PaintBands(QPainter& painter, const SListingMetrics& metrics, int page, int pages) const;
    void PaintRow(QPainter& painter, const SListingMetrics& metrics, int row, int index);

    const TPlovWareState& FState;
    TPlovWareSelectCommand& FPalette;
    std::string FSetupFile;
};

} // namespace vx
