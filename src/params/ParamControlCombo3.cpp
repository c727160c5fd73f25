#include "params/ParamControlCombo3.h"

#include "params/BitField.h"
#include "params/ItemList.h"

#include <QComboBox>

namespace vx {

void CParamControlCombo3::Create(const InitParamRow& row)
{
    // The second list stands behind the first: its field and count after the n item pairs.
    const int n = row[static_cast<std::size_t>(ItemCountCell(10, FGroupCaptionId))].Int;
    const int second = 11 + 2 * std::max(0, n);
    if (second + 2 < static_cast<int>(RowCells)) {
        FillOptions(row, second + 2);
        FOptionSets[1] = TOptionSet{FValueTable.Pairs(), FItems, row[static_cast<std::size_t>(second)].Int,
                                    row[static_cast<std::size_t>(second + 1)].Int};
        FItems.clear();
        FValueTable.Clear();
    }
    CParamControlCombo2::Create(row);
    FOptionSets[0] = TOptionSet{FValueTable.Pairs(), FItems, FBitShift, FBitWidth};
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
