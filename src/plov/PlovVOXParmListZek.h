#pragma once
// The program editor's catalogue: registers 256 and above are the program's variables, and the
// variable table answers for them.
#include "plov/PlovVOXParmList.h"

namespace vx {

class CPlovVOXParmListZek : public CPlovVOXParmList {
public:
    // Not owned. Until it is set the catalogue answers for every number itself.
    void SetVarTable(const CPlovParmListEx* variables) { FVarTable = variables; }

    int GetSizeClass(std::uint16_t reg) const override;
    std::uint8_t IndexToAddress(std::uint16_t reg) const override;
    bool IsVariable(std::uint16_t reg) const override;
    int ToRegisterNumber(std::uint8_t number, bool variable) const override;
    void FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const override;
    std::string GetName(std::uint16_t reg, bool firmwareName) const override;
    int GetRegisterNumber(std::uint8_t number, bool variable) const override;
    std::uint16_t FindByName(std::string_view name) const override;

private:
    // The variable table when it answers for the register number.
    const CPlovParmListEx* VariablesFor(std::uint16_t reg) const;

    const CPlovParmListEx* FVarTable = nullptr;
};

} // namespace vx
