#pragma once
// The one-line English text of a program row, as the editor's rows, their hints and the printed
// listing show it. Cells are read through the bounded cursor: a value past the last cell reads
// as 0.
#include "plov/ProgramElement.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

class CGraphicProgram;

// The number label's text, the description label's text and the hint of one row.
struct SRowText {
    std::string Number;       // "12:"
    std::string Description;  // " " + the description
    std::string Hint;         // the number and the description
};

class TCommandDescriber {
public:
    // Names and units from the program's catalogue and variable table.
    TCommandDescriber(const CGraphicProgram& program, int motorFamily);

    std::string DescribeElement(std::uint16_t index, std::uint8_t commandId, const TElementCells& cells,
                                const std::string& remark = {}) const;
    // From cell start.
    std::string DescribeOutputs(const TElementCells& cells, std::size_t start, bool capital) const;
    std::string DescribeInputCondition(const TElementCells& cells, std::size_t start, bool sensor) const;
    // The row at the index: the program's element, or an empty row without one.
    SRowText RowText(std::uint16_t index) const;

private:
    struct SValue {
        double Number = 0.0;
        std::uint8_t Unit = 0;
    };
    static SValue ReadValue(const TElementCells& cells, std::size_t& cursor);
    std::string Name(int reg) const;
    std::string Unit(int reg, std::uint8_t unit) const;
    // The number and the unit's name, joined by a blank.
    std::string WithUnit(const SValue& value, int reg) const;

    std::string MoveText(const TElementCells& cells) const;
    std::string SetRegisterText(const TElementCells& cells) const;
    std::string RegisterConditionText(const TElementCells& cells, std::size_t regCell) const;
    std::string ZeroSearchText(std::uint8_t kind) const;
    std::string ModeText(std::uint8_t mode) const;
    static std::string FastVoxText(const TElementCells& cells);
    static std::string BinaryText(const TElementCells& cells);

    const CGraphicProgram& FProgram;
    int FMotorFamily;
};

} // namespace vx
