#pragma once
// The common level of the kinds that show and set one field of a register: the field's
// position and mask, the item texts and the table from an item's position to its field value.
// Register reports merge under the mask; the setup-file line holds the field value.
#include "params/Index2Value.h"
#include "params/ParamControl.h"

#include <string>
#include <vector>

namespace vx {

class CParamControlBits : public CParamControl {
public:
    CParamControlBits(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y);

    void SetValue(std::int32_t value) override;
    std::string GetSaveLine() const override;
    void LoadFromText(std::string_view text) override;

    // FValue := field << BitShift; every other bit becomes 0.
    void SetFieldValue(std::int64_t field);
    std::uint32_t GetFieldValue() const;

    int BitShift() const { return FBitShift; }
    int BitWidth() const { return FBitWidth; }
    const std::vector<std::string>& Items() const { return FItems; }
    const TIndex2Value& ValueTable() const { return FValueTable; }

protected:
    // Fills the items and the value table from the list whose count stands in countCell.
    void FillOptions(const InitParamRow& row, int countCell);
    // The item text at a position (empty when there is none).
    QString ItemText(int position) const;
    void SetField(int shift, int width);

    std::vector<std::string> FItems;  // UTF-8
    TIndex2Value FValueTable{30};
    int FBitShift = 0;
    int FBitWidth = 0;
};

} // namespace vx
