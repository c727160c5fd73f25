#pragma once
// The calculator command (ID 17): a short stack program of loads, operators and one store.
#include "plov/PlovCommand.h"
#include "plov/PlovOperator.h"

#include <array>
#include <cstdint>

namespace vx {

struct SCalcOperation {
    int Type = cotLoadImm;  // CalcOperationType; another value compiles to nothing
    double Value = 0.0;
};

class CCalcCmd : public CPlovCommand {
public:
    static constexpr int MaxOperations = 16;

    CCalcCmd() { Reset(); }

    int GetCommandID() const override { return 17; }
    void SetParmList(CPlovParmListEx* catalogue) override { FCatalogue = catalogue; }
    // False when an operation does not fit the cells; cell 0 then counts those that did, and
    // nothing is written past them.
    bool Save(TElementCells& cells) const override;
    // At most MaxOperations; false when a value would pass the last cell, which ends the list.
    bool Load(const TElementCells& cells) override;
    // False, with nothing emitted, when the code or the record is missing, there is no
    // catalogue, or the cells do not load.
    bool Compile(TPlovCode* code, std::uint16_t recordNumber, const TElementCells& cells,
                 CPlovParmListEx* catalogue) override;

    void Reset();
    void SetPrecision(int precision) { FPrecision = precision; }
    int GetPrecision() const { return FPrecision; }
    // Ignored once MaxOperations are in use.
    void AddOperation(CalcOperationType type, double value);
    // Replaces the operation of a row below MaxOperations; a last one ends the command there, so
    // a row at or past the count extends it, the rows between keeping what they held.
    void SetOperation(int row, CalcOperationType type, double value, bool last);
    int GetCount() const { return FCount; }
    const SCalcOperation& GetOperation(int index) const { return FOperations[static_cast<std::size_t>(index)]; }
    CPlovParmListEx* GetParmList() const { return FCatalogue; }

private:
    void CompileOperation(TPlovCode& code, std::int16_t record, const SCalcOperation& operation) const;

    int FPrecision = 3;
    std::array<SCalcOperation, MaxOperations> FOperations{};
    std::uint8_t FCount = 0;
    CPlovParmListEx* FCatalogue = nullptr;
};

} // namespace vx
