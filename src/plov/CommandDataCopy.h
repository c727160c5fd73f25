#pragma once
// The data of one command row in a program source, field by field: which of an element's
// cells it holds and in what order. A subclass moves the bytes one way, cells to stream or
// stream to cells; every field goes through a cursor bounded by the element's cells.
#include "plov/ProgramElement.h"

#include <cstddef>
#include <cstdint>

namespace vx {

constexpr std::uint8_t MaxCalculatorTerms = 16;

class TCommandDataCopy {
public:
    virtual ~TCommandDataCopy() = default;
    // False when a field does not fit the cells (or the stream ends inside it), or for a
    // remark or an ID without a row layout: those are the caller's.
    bool Copy(std::uint8_t commandId);

protected:
    explicit TCommandDataCopy(TElementCells& cells) : FCells(cells) {}

    // count cells from the cursor on; the cursor moves past them.
    virtual bool Bytes(std::size_t count) = 0;
    // The output record; by default in the encoding of the cells.
    virtual bool Output();
    // The register extension of a set-register row: cells 10 to 12.
    virtual bool Extension() = 0;

    bool Fits(std::size_t count) const { return count <= FCells.size() - FCursor; }
    bool Value();
    bool InputBlock();

    TElementCells& FCells;
    std::size_t FCursor = 0;

private:
    bool Move();
    bool Calculator();
};

} // namespace vx
