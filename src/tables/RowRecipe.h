#pragma once
// Compile-time composition of a table list from spans of rows of other lists and rows of its own,
// in the order a recipe names them.
#include "params/InitParam.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace vx::RowRecipe {

template <std::size_t N>
using TRows = std::array<InitParamRow, N>;

// Consecutive rows of a constant list.
struct TSpan {
    const InitParamRow* First = nullptr;
    std::size_t Count = 0;
};

// Rows first to last (both included) of a list; a span outside the list stops the compilation.
template <std::size_t M>
constexpr TSpan RowsOf(const InitParamRow (&list)[M], std::size_t first, std::size_t last)
{
    if (first > last || last >= M)
        throw "a span outside its list";
    return TSpan{list + first, last - first + 1};
}

// Every row of a list of the composed list's own.
template <std::size_t M>
constexpr TSpan OwnRows(const InitParamRow (&rows)[M])
{
    return TSpan{rows, M};
}

// The spans one after the other; they must fill the N rows exactly.
template <std::size_t N>
constexpr TRows<N> Compose(std::initializer_list<TSpan> spans)
{
    TRows<N> rows{};
    std::size_t to = 0;
    for (const TSpan& span : spans)
        for (std::size_t i = 0; i < span.Count; ++i) {
            if (to == N)
                throw "more rows than the list holds";
            rows[to++] = span.First[i];
        }
    if (to != N)
        throw "fewer rows than the list holds";
    return rows;
}

// A directory entry over a composed list.
template <std::size_t N>
constexpr TParamList ListOf(const TRows<N>& rows)
{
    return TParamList{static_cast<int>(N), rows.data()};
}

} // namespace vx::RowRecipe
