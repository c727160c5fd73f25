/*
 * Turns a row's item list into display texts and a position-to-value table. ItemCountCell settles
 * where the list starts and FillItemList reads it pair by pair; positions count from 0 and neither
 * output is cleared, so both must come in empty to share one index.
 */
#include "params/ItemList.h"

#include "platform/Errors.h"
#include "platform/Windows1252.h"

namespace vx {

int ItemCountCell(int countCell, int groupCaptionId)
{
    return (groupCaptionId >= 1 && groupCaptionId <= 19999) ? countCell - 1 : countCell;
}

std::string RowText(const InitParam& cell)
{
    return DecodeWindows1252(cell.Text);
}

void FillItemList(const InitParamRow& row, int countCell, int groupCaptionId, const TLangTextFn& langText,
                  std::vector<std::string>& items, TIndex2Value& table)
{
    const int c = ItemCountCell(countCell, groupCaptionId);
    if (c < 0 || c >= static_cast<int>(RowCells))
        throw TErr(1, "Item list outside the parameter row");
    const int count = row[static_cast<std::size_t>(c)].Int;
    for (int i = 0; i < count; ++i) {
        // With the count in cell 9, item 0 has its value in cell 10 and its text in 11, item 1 in
        // 12 and 13.
        const int valueCell = c + 1 + 2 * i;
        const int textCell = valueCell + 1;
        if (i >= MaxListItems || textCell >= static_cast<int>(RowCells))
            throw TErr(1, "Too many items in a parameter list");
        std::string text = RowText(row[static_cast<std::size_t>(textCell)]);
        if (groupCaptionId > 20000 && langText) {
            std::string translated = langText(groupCaptionId + i);
            if (!translated.empty())
                text = std::move(translated);
        }
        // Add goes first because it throws on a full table; items then gains no text without a
        // table entry.
        table.Add(i, row[static_cast<std::size_t>(valueCell)].Int);
        items.push_back(std::move(text));
    }
}

} // namespace vx
