/*
 * Puts the program's variables behind the same interface as the motor registers. Calls that take a
 * register number go to the variable table from 256 up, and calls that take a byte go there when
 * their flag says variable. Everything else, and every call while no table is set, is answered by
 * the base class.
 */
#include "plov/PlovVOXParmListZek.h"

namespace vx {

const CPlovParmListEx* CPlovVOXParmListZek::VariablesFor(std::uint16_t reg) const
{
    return reg >= 256 ? FVarTable : nullptr;
}

int CPlovVOXParmListZek::GetSizeClass(std::uint16_t reg) const
{
    // Null means a number below 256 or no table, and the base class answers.
    const CPlovParmListEx* variables = VariablesFor(reg);
    return variables ? variables->GetSizeClass(reg) : CPlovVOXParmList::GetSizeClass(reg);
}

std::uint8_t CPlovVOXParmListZek::IndexToAddress(std::uint16_t reg) const
{
    const CPlovParmListEx* variables = VariablesFor(reg);
    return variables ? variables->IndexToAddress(reg) : CPlovVOXParmList::IndexToAddress(reg);
}

bool CPlovVOXParmListZek::IsVariable(std::uint16_t reg) const
{
    const CPlovParmListEx* variables = VariablesFor(reg);
    return variables ? variables->IsVariable(reg) : CPlovVOXParmList::IsVariable(reg);
}

int CPlovVOXParmListZek::ToRegisterNumber(std::uint8_t number, bool variable) const
{
    // A one-byte number cannot show whether it is a variable, so the flag decides.
    if (variable && FVarTable)
        return FVarTable->ToRegisterNumber(number, variable);
    return CPlovVOXParmList::ToRegisterNumber(number, variable);
}

void CPlovVOXParmListZek::FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const
{
    // Registers come first in the list, variables after them.
    CPlovVOXParmList::FillList(readable, shortNames, numbered, list);
    if (FVarTable)
        FVarTable->FillList(readable, shortNames, numbered, list);
}

std::string CPlovVOXParmListZek::GetName(std::uint16_t reg, bool firmwareName) const
{
    const CPlovParmListEx* variables = VariablesFor(reg);
    return variables ? variables->GetName(reg, firmwareName) : CPlovVOXParmList::GetName(reg, firmwareName);
}

int CPlovVOXParmListZek::GetRegisterNumber(std::uint8_t number, bool variable) const
{
    if (variable && FVarTable)
        return FVarTable->GetRegisterNumber(number, variable);
    return CPlovVOXParmList::GetRegisterNumber(number, variable);
}

std::uint16_t CPlovVOXParmListZek::FindByName(std::string_view name) const
{
    const std::uint16_t reg = CPlovVOXParmList::FindByName(name);
    // A register wins over a variable of the same name; 0 means no register has it.
    if (reg != 0 || FVarTable == nullptr)
        return reg;
    return FVarTable->FindByName(name);
}

} // namespace vx
