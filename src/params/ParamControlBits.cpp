/*
 * Holds one register field inside a 32-bit value and gives the derived kinds their conversion
 * between the two. Register reports come in through SetValue, which merges them under the mask and
 * redraws. A user's choice or a loaded setup-file number goes through SetFieldValue instead, which
 * rebuilds the whole value from the field. The mask, shift and width are shared by both paths, so
 * they change together in SetField.
 */
#include "params/ParamControlBits.h"

#include "params/BitField.h"
#include "params/ItemList.h"
#include "platform/Errors.h"
#include "platform/Numbers.h"

namespace vx {

CParamControlBits::CParamControlBits(QWidget* parent, TParamHost& host, const InitParamRow& row, int x, int y)
    : CParamControl(parent, host, row, x, y)
{
    SetField(row[colBitShift].Int, row[colBitWidth].Int);
}

void CParamControlBits::SetField(int shift, int width)
{
    FBitShift = shift;
    FBitWidth = width;
    FMask = FieldMask(shift, width);
}

void CParamControlBits::SetValue(std::int32_t value)
{
    FValue = MergeUnderMask(FValue, value, FMask);
    UpdateDisplay();
}

void CParamControlBits::SetFieldValue(std::int64_t field)
{
    // The old value is dropped, not merged: with shift 4, field 3 gives 0x30 whatever stood there
    // before.
    FValue = PlaceField(field, FBitShift);
}

std::uint32_t CParamControlBits::GetFieldValue() const
{
    return FieldValueOf(FValue, FMask, FBitShift);
}

std::string CParamControlBits::GetSaveLine() const
{
    if (!FSavable)
        return {};
    return FormatSaveLine(FCaption, GetFieldValue());
}

void CParamControlBits::LoadFromText(std::string_view text)
{
    const std::optional<long long> value = ParseInt(text);
    // Signed and unsigned spellings of a 32-bit number both pass: -1 and 4294967295 are accepted,
    // 4294967296 throws before the value is touched.
    if (!value || *value < INT32_MIN || *value > UINT32_MAX)
        throw Exception("'" + std::string(text) + "' is not a valid integer value");
    SetFieldValue(*value);
    // A loaded field is the user's, as an edited one: it must reach the motor over what the
    // motor holds.
    if (WritesRegister())
        FModified = true;
}

void CParamControlBits::FillOptions(const InitParamRow& row, int countCell)
{
    FillItemList(row, countCell, FGroupCaptionId, [this](int id) { return FHost.GetLangText(id); }, FItems,
                 FValueTable);
}

QString CParamControlBits::ItemText(int position) const
{
    if (position < 0 || position >= static_cast<int>(FItems.size()))
        return QString();
    return Gui(FItems[static_cast<std::size_t>(position)]);
}

} // namespace vx
