#pragma once
// The item lists of the bit kinds: a count cell followed by (value, text) pairs.
#include "params/Index2Value.h"
#include "params/InitParam.h"

#include <functional>
#include <string>
#include <vector>

namespace vx {

constexpr int MaxListItems = 30;

// Looks up a language-library text by id (UTF-8; empty when the library has none).
using TLangTextFn = std::function<std::string(int id)>;

// Fills items (UTF-8 texts) and table (position, value) from the list whose count stands in
// countCell. A GroupCaptionId of 1 to 19999 moves the list one cell back; above 20000 item i
// takes language text GroupCaptionId + i when it is not empty. A list that runs past the
// row's last cell, or a 31st item, raises TErr code 1.
void FillItemList(const InitParamRow& row, int countCell, int groupCaptionId, const TLangTextFn& langText,
                  std::vector<std::string>& items, TIndex2Value& table);

// The count cell after the GroupCaptionId shift of FillItemList.
int ItemCountCell(int countCell, int groupCaptionId);

// A row text (Windows-1252) as UTF-8.
std::string RowText(const InitParam& cell);

} // namespace vx
