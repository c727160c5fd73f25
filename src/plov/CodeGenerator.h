#pragma once
// Emits the code of one program element by its command ID. Cells are read through the bounded
// cursor: an element whose data would pass its last cell is damaged and emits what it read.
#include "plov/GraphicProgram.h"
#include "plov/ProgramElement.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vx {

class CCalcCmd;
class CCompCmd;
class TPlovCode;

enum class EElementCode {
    Done,
    UnknownCommand,
    Damaged,
    UndefinedVariable,  // a calculator or comparison operand names no variable's address
};

struct SElementCodeResult {
    EElementCode Outcome = EElementCode::Done;
    std::uint8_t Address = 0;  // of the undefined variable
};

class TCodeGenerator {
public:
    TCodeGenerator(TPlovCode& code, CGraphicProgram& program, CCalcCmd& calculator, CCompCmd& comparison,
                   int motorFamily);

    SElementCodeResult Generate(const ProgramElement& element);
    // From cell start of the element's cells (a set-output element starts at 0).
    void GenerateSetOutput(std::int16_t element, const TElementCells& cells, std::size_t start);

    // The element's first cells as a jump target: the target's element number.
    static std::int16_t TargetElement(const TElementCells& cells, std::size_t at = 0);
    // The math operator of a comparison index of IDs 11 and 14; -1 for none.
    static int ComparisonOperator(std::uint8_t index);
    // -1 when the index selects no mode.
    static int ModeOfIndex(std::uint8_t index, int motorFamily);

private:
    // The next value cell as the register takes it: divided by its scale in the cell's unit and
    // rounded, or cut toward zero when truncated. 0 and damaged when the cells run out.
    std::int32_t Scaled(const TElementCells& cells, std::size_t& cursor, std::uint16_t reg);
    std::int32_t Truncated(const TElementCells& cells, std::size_t& cursor);
    std::int32_t Rounded(const TElementCells& cells, std::size_t& cursor);
    std::uint8_t Byte(const TElementCells& cells, std::size_t& cursor);

    void GenerateInputJump(std::int16_t e, const TElementCells& cells);
    void GenerateMove(std::int16_t e, const TElementCells& cells);
    void GenerateSetRegister(std::int16_t e, const TElementCells& cells);
    void GenerateRegisterJump(std::int16_t e, const TElementCells& cells);
    void GenerateWaitInputs(std::int16_t e, const TElementCells& cells);
    void GenerateWaitRegister(std::int16_t e, const TElementCells& cells);
    void GenerateBinary(std::int16_t e, const TElementCells& cells);
    SElementCodeResult GenerateCalculator(std::int16_t e, const TElementCells& cells);
    SElementCodeResult GenerateComparison(std::int16_t e, const TElementCells& cells);
    bool VariableStartsAt(std::uint8_t address) const;

    TPlovCode& FCode;
    CGraphicProgram& FProgram;
    CCalcCmd& FCalculator;
    CCompCmd& FComparison;
    int FMotorFamily;
    bool FDamaged = false;
};

} // namespace vx
