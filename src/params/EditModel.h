#pragma once
// The number handling of an Edit row without its widgets: reading the row's tail, turning the
// raw register value into the shown text, checking and composing an entry, and the up/down
// step. The Edit control owns one and shows what it says.
#include "params/InitParam.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// EditFlags of an Edit row.
enum TEditFlag : int {
    efDataKindMask = 0x3F,
    efSavable = 0x40,
    efUpDown = 0x80,
    efAverage = 0x100,
    efAbsolute = 0x200,
    efReadOnly = 0x400,
    efNoZero = 0x800,
    efLimitFactor = 0x1000,
    efEditable = 0x2000,
    efByte3 = 0x4000,
    efByte2 = 0x8000,
    efOffset = 0x20000,
    efBitField = 0x40000,
};

// Data kinds of a register value (EditFlags' low 6 bits, an Info row's kind).
enum TDataKind : int {
    dkSigned16 = 1,
    dkSigned32 = 2,
    dkFixed16q12 = 3,
    dkFixed16q8 = 4,
    dkFixed32q16 = 5,
    dkFixed32q8 = 6,
    dkHighByte = 8,
    dkHighByteWide = 10,
    dkLowByte = 16,
    dkLowByteWide = 18,
    dkHighBits7 = 32,
};

// Kinds 2, 5 and 6 own all 32 bits; the others the low 16.
constexpr bool DataKindIs32Bit(int kind)
{
    return kind == dkSigned32 || kind == dkFixed32q16 || kind == dkFixed32q8;
}
constexpr std::uint32_t DataKindMask(int kind)
{
    return DataKindIs32Bit(kind) ? 0xFFFFFFFFu : 0xFFFFu;
}
// Width in bytes of the one-shot read a click on the value asks for.
constexpr int DataKindReadWidth(int kind)
{
    return (DataKindIs32Bit(kind) || kind == dkHighByteWide || kind == dkLowByteWide) ? 4 : 2;
}
// The factor between the entered real number and the raw register value of the fixed-point
// kinds (1 for the others).
constexpr double DataKindFixedFactor(int kind)
{
    switch (kind) {
    case dkFixed16q12: return 4096.0;
    case dkFixed16q8: return 256.0;
    case dkFixed32q16: return 65536.0;
    case dkFixed32q8: return 256.0;
    default: return 1.0;
    }
}

// The cells of an Edit row from column 6 on.
struct TEditRow {
    std::string UserUnit;   // UTF-8
    std::string MotorUnit;  // UTF-8
    int Flags = 0;
    double MinValue = 0.0;
    double MaxValue = 0.0;
    double Scale = 0.0;
    double Offset = 0.0;
    double Increment = 0.0;
    int Decimals = 0;
    int FieldShift = 0;
    int FieldWidth = 0;
    int AverageCount = 0;

    int DataKind() const { return Flags & efDataKindMask; }
    bool Has(int flag) const { return (Flags & flag) != 0; }
};

// Reads the Edit tail: each optional cell takes the next column only when its flag is set.
TEditRow ReadEditRow(const InitParamRow& row);

// The unit texts that the language library may replace (texts 150 to 157); 0 for others.
int UnitTextId(std::string_view unit);

// printf's "%<width>.<decimals>f" in the C locale.
std::string FormatPadded(double value, int width, int decimals);

// What an entry does: the status to post, the limit text for codes 1 and 2, and whether the
// register is written.
struct TEntryResult {
    int Status = 0;          // TStatusCode
    std::string LimitText;   // codes 1 and 2
    bool Write = false;
};

class TEditModel {
public:
    explicit TEditModel(TEditRow row);

    const TEditRow& Row() const { return FRow; }
    int DataKind() const { return FRow.DataKind(); }
    std::uint32_t Mask() const { return FMask; }

    std::int32_t Value() const { return FValue; }
    void SetStoredValue(std::int32_t value) { FValue = value; }
    // A register report: sign-extended from 16 bits when the control owns at most 16 bits.
    void SetValue(std::int32_t value);

    double Scale() const { return FScale; }
    void SetScale(double scale) { FScale = scale; }
    double LimitFactor() const { return FLimitFactor; }
    void SetLimitFactor(double factor) { FLimitFactor = factor; }
    bool ShowUserUnits() const { return FShowUserUnits; }
    void ToggleUnits() { FShowUserUnits = !FShowUserUnits; }
    // Multiplies the raw value by the factor, truncated toward zero.
    void Rescale(double factor);

    // Runs one display pass (the moving average takes the value in; the parts of the shown
    // integer are kept for the byte and field entries) and gives the label's text, or nothing
    // when the label keeps its text.
    std::optional<std::string> UpdateDisplay();
    // The text last given by UpdateDisplay.
    const std::string& DisplayText() const { return FDisplayText; }

    // The user pressed Enter with this text. With Write, Value() is the new raw value.
    TEntryResult Enter(std::string_view text);
    // One step of the up/down buttons; false when the row cannot step (no increment or scale).
    bool Step(bool up);

    // The 16-bit rows hold raw 0 to 65535 when their minimum is 0 or more, else -32768 to
    // 32767; other rows have no range of their own.
    bool HasRawRange() const;
    bool IsUnsigned16() const;
    int ReadWidth() const { return DataKindReadWidth(DataKind()); }
    int PollWidth() const { return DataKindIs32Bit(DataKind()) ? 4 : 2; }

private:
    bool UsesKeptParts() const;
    double EntryScale() const { return FShowUserUnits ? FScale : 1.0; }
    void EntryLimits(double& lo, double& hi) const;
    double RaiseToRawStep(double limit) const;
    double ShownStep() const;
    std::optional<double> Compose(double h) const;
    std::string LimitText(double limit) const;

    TEditRow FRow;
    std::uint32_t FMask;
    std::int32_t FValue = 0;
    double FScale;
    double FLimitFactor = 1.0;
    bool FShowUserUnits = true;
    std::uint32_t FFieldMask;

    int FAverageCount;
    std::int64_t FAverageSum = 0;
    int FAverageIndex = 0;
    std::vector<std::int32_t> FAverageBuffer;

    std::uint8_t FLowByte = 0, FHighByte = 0, FByte3 = 0, FByte2 = 0;
    std::int32_t FLow16 = 0;
    std::int32_t FWhole = 0;
    std::string FDisplayText;
};

} // namespace vx
