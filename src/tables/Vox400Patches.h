#pragma once
// Compile-time editing of copies of the Vox400 rows, from which the Vox402, Vox800 and Vox1500
// rows are made, and the patch steps that more than one of them applies.
#include "tables/TableCells.h"
#include "tables/Vox400Rows.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace vx::Vox400Patch {

template <std::size_t N>
using TRows = std::array<InitParamRow, N>;

// A copy of a constant list of rows that patch steps may change.
template <std::size_t N>
constexpr TRows<N> CopyOf(const InitParamRow (&rows)[N])
{
    TRows<N> copy{};
    for (std::size_t i = 0; i < N; ++i)
        copy[i] = rows[i];
    return copy;
}

// The list without its rows first to last; the rows after them move up.
template <std::size_t Gap, std::size_t N>
constexpr TRows<N - Gap> WithoutRows(const TRows<N>& rows, std::size_t first)
{
    TRows<N - Gap> shorter{};
    for (std::size_t i = 0, to = 0; i < N; ++i)
        if (i < first || i >= first + Gap)
            shorter[to++] = rows[i];
    return shorter;
}

// A directory entry over a patched list.
template <std::size_t N>
constexpr TParamList ListOf(const TRows<N>& rows)
{
    return TParamList{static_cast<int>(N), rows.data()};
}

struct TItem {
    int Value;
    std::string_view Text;
};

// Item pairs from cell first on: each value, then its text.
constexpr void SetItems(InitParamRow& row, std::size_t first, std::initializer_list<TItem> items)
{
    for (const TItem& item : items) {
        row[first++] = InitParam(item.Value);
        row[first++] = InitParam(item.Text);
    }
}

// Keeps a whole number of a cell in Real alone (Int 0), as the tables of these motors write it.
constexpr void KeepRealAlone(InitParamRow& row, std::size_t column) { row[column] = RealOnly(row[column].Real); }

// The five plain commanded zero searches of "Zero search mode" as item pairs from cell first on.
template <std::size_t N>
constexpr void PlainZeroSearchesFrom(TRows<N>& rows, std::size_t first)
{
    SetItems(rows[52], first,
             {{3072, "Torque"}, {3328, "Sensor type 1"}, {3584, "Sensor type 2"}, {6400, "Enc. index"},
              {6656, "Enc. quick index"}});
}

// "Zero search mode" offers the plain commanded searches as items 6 to 10, in place of the
// combined power-up and commanded ones.
template <std::size_t N>
constexpr void ZeroSearchPlainCommands(TRows<N>& rows)
{
    PlainZeroSearchesFrom(rows, 23);
}

// Cell 9 of the six output selectors holds 50, which their kind does not read.
template <std::size_t N>
constexpr void OutputSelectorsCellNine(TRows<N>& rows)
{
    for (std::size_t i = 72; i <= 82; i += 2)
        rows[i][9] = InitParam(50);
}

// The stop distance caption ends in a blank.
template <std::size_t N>
constexpr void StopDistanceCaptionBlank(TRows<N>& rows)
{
    rows[269][colCaption] = InitParam("Constant Stop distance selection P1-P8 [pulses] ");
}

// The four mode registers of the Registers page are 32-bit fields; cell 9 of a Combo2 is its
// list offset.
template <std::size_t N>
constexpr void ModeRegistersThirtyTwoBits(TRows<N>& rows)
{
    for (std::size_t i = 126; i <= 129; ++i) {
        rows[i][colBitWidth] = InitParam(32);
        rows[i][9] = InitParam(50);
    }
}

// The filter page's whole limits written with a point: MinValue of the 16-bit words, both limits
// of the 24-bit words, Amplitude and Phase Comp.; and the InfoScale of the Info rows from
// firstInfo to the end of the list.
template <std::size_t N>
constexpr void FilterLimitsAndInfoScalesRealAlone(TRows<N>& rows, std::size_t firstInfo)
{
    for (std::size_t i = 272; i <= 307; ++i) {
        const InitParamRow& row = rows[i];
        if (row[colControlCode].Int != ccEdit)
            continue;
        const bool wordLimit = row[9].Real == -32768.0;
        const bool longLimits = row[9].Real == -8388608.0;
        if (wordLimit || longLimits)
            KeepRealAlone(rows[i], 9);
        if (longLimits)
            KeepRealAlone(rows[i], 10);
    }
    for (std::size_t i = firstInfo; i < N; ++i)
        KeepRealAlone(rows[i], 7);
}

} // namespace vx::Vox400Patch
