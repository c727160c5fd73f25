#pragma once
// One cell of a parameter-descriptor row, the row of 70 cells, and the directory through which
// a family's table unit hands its three lists to the family switch.
//
// The tables are constant data: a cell is built from a whole number (stored in Int and Real),
// a fraction (Real only), an 8-bit text, a reference, or an override of the visibility word.
//     constexpr InitParamRow kRow = MakeRow(1, 0xFFFF, "Actual velocity", 0, 5, 8000, "RPM", ...);
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

// Marks a cell that holds an address (the lamp rows' image list).
struct TCellRef {
    const void* Address;
};
// Marks the visibility cell's override: a value above 0 replaces the visibility word.
struct TCellOverride {
    std::int32_t Value;
};

struct InitParam {
    std::string_view Text;       // Windows-1252 bytes, as the tables hold them
    std::int32_t Override = 0;
    std::int32_t Int = 0;
    double Real = 0.0;
    const void* Ref = nullptr;

    constexpr InitParam() = default;
    constexpr InitParam(int value) : Int(value), Real(value) {}
    // Values such as 0xFFFFFFFF are written in tables as unsigned literals; they keep their bits.
    constexpr InitParam(unsigned value) : Int(static_cast<std::int32_t>(value)), Real(value) {}
    constexpr InitParam(long value) : Int(static_cast<std::int32_t>(value)), Real(static_cast<double>(value)) {}
    constexpr InitParam(double value) : Int(WholeOrZero(value)), Real(value) {}
    constexpr InitParam(const char* text) : Text(text) {}
    constexpr InitParam(std::string_view text) : Text(text) {}
    constexpr InitParam(TCellRef ref) : Ref(ref.Address) {}
    constexpr InitParam(TCellOverride value) : Override(value.Value) {}

private:
    // A whole number goes into Int as well; a fraction leaves Int at 0.
    static constexpr std::int32_t WholeOrZero(double value)
    {
        if (!(value >= -2147483648.0 && value <= 2147483647.0))
            return 0;
        const auto whole = static_cast<std::int32_t>(value);
        return static_cast<double>(whole) == value ? whole : 0;
    }
};

constexpr std::size_t RowCells = 70;
using InitParamRow = std::array<InitParam, RowCells>;

// Builds a row from its leading cells; the rest stay empty.
template <class... TCells>
constexpr InitParamRow MakeRow(TCells... cells)
{
    static_assert(sizeof...(TCells) <= RowCells, "a row has 70 cells");
    InitParamRow row{};
    std::size_t i = 0;
    ((row[i++] = InitParam(cells)), ...);
    return row;
}

// An empty cell, for a gap between used cells.
constexpr InitParam Empty{};

// Column indices common to every row, and the two layouts that follow them.
enum TRowColumn : int {
    colControlCode = 0,
    colVisibility = 1,
    colCaption = 2,
    colCaptionId = 3,
    // Register kinds (Edit, Bar, Page, Info, Label, Bar2).
    colRegister = 4,
    colHintId = 5,
    // Bit kinds.
    colGroupCaptionId = 4,
    colBitRegister = 5,
    colBitHintId = 6,
    colBitShift = 7,
    colBitWidth = 8,
};

// Control kinds (the row's ControlCode).
enum TControlCode : int {
    ccEdit = 1,
    ccBar = 3,
    ccRadioGroup = 4,
    ccRadioGroup2 = 5,
    ccBitView = 6,
    ccCheckBox = 7,
    ccBitList = 8,
    ccPage = 9,
    ccCombo = 10,
    ccInfo = 13,
    ccBitLamps = 14,
    ccBitStrView = 15,
    ccCheckBoxBit = 16,
    ccLabel = 17,
    ccComboLabel = 18,
    ccCombo2 = 19,
    ccBar2 = 20,
    ccBitLamps2 = 21,
    ccCombo3 = 22,
    ccBitLamps3 = 23,
    ccRadioInverter = 24,
    ccOutputSelect1 = 25,
};

// True for the codes that make a control; 0, 2, 11, 12 and codes above 25 make none.
constexpr bool MakesControl(int code)
{
    return code >= 1 && code <= 25 && code != 2 && code != 11 && code != 12;
}
// True for the codes that take column 4 as register and 5 as hint id.
constexpr bool IsRegisterLayout(int code)
{
    return code == 1 || code == 2 || code == 3 || code == 9 || code == 11 || code == 12 ||
           code == 13 || code == 17 || code == 20;
}
// True for the kinds whose register cell holds a register number. Bars and pages keep other
// numbers there (BarStyle, ScrollBars), so look-ups by register skip them.
constexpr bool HasRegister(int code)
{
    return MakesControl(code) && code != ccBar && code != ccBar2 && code != ccPage;
}

// The visibility word of a row: the override when it is above 0, else the cell's Int.
constexpr std::uint32_t RowVisibility(const InitParamRow& row)
{
    const InitParam& cell = row[colVisibility];
    return static_cast<std::uint32_t>(cell.Override > 0 ? cell.Override : cell.Int);
}

// One list of a table unit: its row count and its first row.
struct TParamList {
    int RowCount = 0;
    const InitParamRow* FirstRow = nullptr;
};

enum TParamListIndex : int { plPages = 0, plStatus = 1, plTest = 2 };

// The three lists of a table unit: parameter pages, status panel, test panel.
struct ParamListDirectory {
    std::array<TParamList, 3> Lists{};

    constexpr const TParamList& Pages() const { return Lists[plPages]; }
    constexpr const TParamList& Status() const { return Lists[plStatus]; }
    constexpr const TParamList& Test() const { return Lists[plTest]; }
};

// A directory entry over a constant array of rows.
template <std::size_t N>
constexpr TParamList ListOf(const InitParamRow (&rows)[N])
{
    return TParamList{static_cast<int>(N), rows};
}

} // namespace vx
