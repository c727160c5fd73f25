#pragma once
// The comparison jump (ID 18): compares two registers or variables and jumps when it holds.
#include "plov/PlovCommand.h"
#include "plov/PlovOperator.h"

#include <cstdint>

namespace vx {

class CCompCmd : public CPlovCommand {
public:
    CCompCmd() { Reset(); }

    int GetCommandID() const override { return 18; }
    void SetParmList(CPlovParmListEx* catalogue) override { FCatalogue = catalogue; }
    // The jump target in cells 0-1 is the editor's to write; Save writes the current one.
    bool Save(TElementCells& cells) const override;
    bool Load(const TElementCells& cells) override;
    bool Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells,
                 CPlovParmListEx* catalogue) override;

    // The catalogue stays.
    void Reset();
    void SetOperator(int op) { FOperator = op; }
    int GetOperator() const { return FOperator; }
    void SetRegisterA(std::uint16_t reg) { FRegisterA = reg; }
    std::uint16_t GetRegisterA() const { return FRegisterA; }
    void SetRegisterB(std::uint16_t reg) { FRegisterB = reg; }
    std::uint16_t GetRegisterB() const { return FRegisterB; }
    std::uint16_t GetJumpTarget() const { return FJumpTarget; }
    int GetPrecision() const { return FPrecision; }
    // Without a catalogue a register from 256 up is a variable.
    bool IsVariable(std::uint16_t reg) const;
    std::uint8_t AddressOf(std::uint16_t reg) const;

private:
    bool SaveOperand(TElementCells& cells, std::size_t& cursor, std::uint16_t reg) const;
    bool LoadOperand(const TElementCells& cells, std::size_t& cursor, std::uint16_t& reg) const;
    void CompileOperand(TPlovCode& code, std::int16_t record, std::uint16_t reg) const;

    int FPrecision = 3;
    int FOperator = opEqual;
    std::uint16_t FRegisterA = 3;
    std::uint16_t FRegisterB = 3;
    std::uint16_t FJumpTarget = 1;
    CPlovParmListEx* FCatalogue = nullptr;
};

} // namespace vx
