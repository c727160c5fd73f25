#include "params/ParamControlCombo3.h"

#include "params/BitField.h"
#include "params/Index2Value.h"
#include "params/ItemList.h"

#include <QComboBox>

namespace vx {

void CParamControlCombo3::Create(const InitParamRow& row)
{
    // The second list stands behind the first: its field and count after the n item pairs.
    const int n = row[static_cast<std::size_t>(ItemCountCell(10, FGroupCaptionId))].Int;
    const int second = 11 + 2 * std::max(0, n);
    if (second + 2 < static_cast<int>(RowCells)) {
        std::vector<std::string> texts;
        TIndex2Value values(MaxListItems);
        FillItemList(row, second + 2, FGroupCaptionId, nullptr, texts, values);
        FOptionSets[1] = TOptionSet{values.Pairs(), std::move(texts), row[static_cast<std::size_t>(second)].Int,
                                    row[static_cast<std::size_t>(second + 1)].Int};
    }
    CParamControlCombo2::Create(row);
    FOptionSets[0] = TOptionSet{FValueTable.Pairs(), FItems, FBitShift, FBitWidth};
    TranslateSecondSet(row);
}

// The language texts are numbered after the first set's items: an item of the second set takes
// the text of the first set's item with its value and its own text, or keeps its own.
void CParamControlCombo3::TranslateSecondSet(const InitParamRow& row)
{
    std::vector<std::string> ownTexts;
    TIndex2Value ownValues(MaxListItems);
    FillItemList(row, 10, FGroupCaptionId, nullptr, ownTexts, ownValues);
    TOptionSet& set = FOptionSets[1];
    for (std::size_t j = 0; j < set.Texts.size() && j < set.Pairs.size(); ++j) {
        const int value = set.Pairs[j].second;
        for (std::size_t i = 0; i < ownTexts.size() && i < ownValues.Pairs().size(); ++i) {
            if (ownValues.Pairs()[i].second == value && ownTexts[i] == set.Texts[j]) {
                set.Texts[j] = FOptionSets[0].Texts[i];
                break;
            }
        }
    }
}

void CParamControlCombo3::SelectOptionSet(int set)
{
    if (!FComboBox || FComboBox->count() == 0)
        return;
    {
        const QSignalBlocker quiet(FComboBox);
        FComboBox->clear();
    }
    FValueTable.Clear();
    FItems.clear();
    if (set != 0 && set != 1)
        return;
    const TOptionSet& options = FOptionSets[set];
    FValueTable.Assign(options.Pairs);
    FItems = options.Texts;
    {
        const QSignalBlocker quiet(FComboBox);
        FillList();
        FComboBox->setCurrentIndex(FComboBox->count() > 0 ? 0 : -1);
    }
    SetField(options.BitShift, options.BitWidth);
    UpdateDisplay();
}

} // namespace vx
