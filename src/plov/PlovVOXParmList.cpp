/*
 * Answers questions about a register by finding its row in the tables that SetMotorType selected,
 * then following the row's unit group into the unit table. The chosen unit is kept per group, so a
 * choice made through one register holds for the others of its group. Before a family with tables
 * is set, the tables are empty and the lookups give their defaults: scale 1, a made-up name, 16
 * bit unsigned. The lists are built by filtering the rows by their read and write flags.
 */
#include "plov/PlovVOXParmList.h"

#include "plov/CatalogueTables.h"
#include "plov/NameText.h"

namespace vx {

namespace {

// A row with both flags set is offered in both lists.
bool Offered(int flags, bool readable)
{
    return (flags & (readable ? lfReadable : lfWritable)) != 0;
}

} // namespace

const CatalogueRow* CPlovVOXParmList::FindRow(std::uint16_t reg) const
{
    for (const CatalogueRow& row : FRegisters)
        if (static_cast<std::uint16_t>(row.Register) == reg)
            return &row;
    return nullptr;
}

const UnitRow* CPlovVOXParmList::FindUnit(int group, int index) const
{
    if (index < 0)
        return nullptr;
    // The index counts down just on rows of the group, because && skips the decrement for the
    // others. With groups 3, 5, 3 in the table, index 1 of group 3 is the third row.
    for (const UnitRow& unit : FUnits)
        if (static_cast<std::uint8_t>(unit.UnitGroup) == static_cast<std::uint8_t>(group) && index-- == 0)
            return &unit;
    return nullptr;
}

std::uint8_t CPlovVOXParmList::SelectedUnitOfGroup(int group) const
{
    // Group 0 means a register without units. The test also keeps a group number from the tables
    // inside the array.
    return group >= 1 && group <= MaxUnitGroup ? FSelectedUnits[group] : 0;
}

TStringList CPlovVOXParmList::GetRegisterList(bool readable) const
{
    TStringList list;
    for (const CatalogueRow& row : FRegisters)
        if (Offered(row.ListFlags, readable))
            list.push_back(std::to_string(row.Register) + " - " + row.LongName);
    return list;
}

TStringList CPlovVOXParmList::GetUnitList(std::uint16_t reg, std::uint8_t& selected) const
{
    TStringList names;
    // Set before the early return, so the caller gets 0 along with an empty list.
    selected = 0;
    const CatalogueRow* row = FindRow(reg);
    if (row == nullptr || row->UnitGroup == 0)
        return names;
    for (const UnitRow& unit : FUnits)
        if (static_cast<std::uint8_t>(unit.UnitGroup) == static_cast<std::uint8_t>(row->UnitGroup))
            names.emplace_back(unit.UnitName);
    selected = SelectedUnitOfGroup(row->UnitGroup);
    return names;
}

std::uint8_t CPlovVOXParmList::GetSelectedUnit(std::uint16_t reg) const
{
    const CatalogueRow* row = FindRow(reg);
    return row == nullptr ? 0 : SelectedUnitOfGroup(row->UnitGroup);
}

void CPlovVOXParmList::SetSelectedUnit(std::uint16_t reg, std::uint8_t unit)
{
    const CatalogueRow* row = FindRow(reg);
    // The same bounds as in SelectedUnitOfGroup guard the write. The unit itself is stored without
    // comparing it with the number of units in the group.
    if (row != nullptr && row->UnitGroup >= 1 && row->UnitGroup <= MaxUnitGroup)
        FSelectedUnits[row->UnitGroup] = unit;
}

double CPlovVOXParmList::GetScale(std::uint16_t reg, short unit) const
{
    const CatalogueRow* row = FindRow(reg);
    if (row == nullptr || row->UnitGroup == 0)
        return 1.0;
    const int index = unit == -1 ? SelectedUnitOfGroup(row->UnitGroup) : unit;
    const UnitRow* found = FindUnit(row->UnitGroup, index);
    if (found == nullptr)
        return row->Scale;
    // The division is done in double, so fractions are kept: factor 10 and scale 4 give 2.5.
    return static_cast<double>(found->Factor) / static_cast<double>(row->Scale);
}

std::string CPlovVOXParmList::GetUnitName(std::uint16_t reg, short unit) const
{
    const CatalogueRow* row = FindRow(reg);
    if (row == nullptr || row->UnitGroup == 0)
        return {};
    const int index = unit == -1 ? SelectedUnitOfGroup(row->UnitGroup) : unit;
    const UnitRow* found = FindUnit(row->UnitGroup, index);
    // A unit index the group does not have gives an empty name.
    return found == nullptr ? std::string() : std::string(found->UnitName);
}

std::string CPlovVOXParmList::GetRegisterName(std::uint16_t reg) const
{
    const CatalogueRow* row = FindRow(reg);
    return row == nullptr ? "Register " + std::to_string(reg) : std::string(row->LongName);
}

void CPlovVOXParmList::SetMotorType(int family)
{
    // Stored even when the family has no tables, so GetMotorType can name a family other than the
    // one the tables belong to.
    FMotorType = family;
    if (const SCatalogueTables* tables = CatalogueTablesOfFamily(family)) {
        // Rows, name index and units belong together and are replaced as one set.
        FRegisters = tables->Registers;
        FRegisterNames = tables->RegisterNames;
        FUnits = tables->Units;
    }
}

bool CPlovVOXParmList::Is32Bit(std::uint16_t reg) const
{
    const CatalogueRow* row = FindRow(reg);
    return row != nullptr && IsDataType32Bit(row->DataType);
}

int CPlovVOXParmList::GetSizeClass(std::uint16_t reg) const
{
    const CatalogueRow* row = FindRow(reg);
    // A register without a row counts as 16 bit unsigned.
    return row == nullptr ? scUnsigned16 : SizeClassOfDataType(row->DataType);
}

std::uint8_t CPlovVOXParmList::IndexToAddress(std::uint16_t reg) const
{
    return static_cast<std::uint8_t>(reg & 0xFF);
}

bool CPlovVOXParmList::IsVariable(std::uint16_t) const
{
    return false;
}

int CPlovVOXParmList::ToRegisterNumber(std::uint8_t number, bool) const
{
    return number;
}

// Appends without clearing the list, which lets a derived catalogue add its own entries after the
// registers.
void CPlovVOXParmList::FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const
{
    for (const CatalogueRow& row : FRegisters) {
        if (!Offered(row.ListFlags, readable))
            continue;
        std::string item = numbered ? std::to_string(row.Register) + " - " : std::string();
        item += shortNames ? row.ShortName : row.LongName;
        list.push_back(std::move(item));
    }
}

std::string CPlovVOXParmList::GetName(std::uint16_t reg, bool firmwareName) const
{
    if (const CatalogueRow* row = FindRow(reg))
        return firmwareName ? row->ShortName : row->LongName;
    // An unknown register still gets a usable name: 300 becomes "REG_300" or "Register 300".
    return (firmwareName ? "REG_" : "Register ") + std::to_string(reg);
}

int CPlovVOXParmList::GetRegisterNumber(std::uint8_t number, bool variable) const
{
    // The call is virtual, so a derived class that overrides ToRegisterNumber changes this result
    // too.
    return ToRegisterNumber(number, variable);
}

std::uint16_t CPlovVOXParmList::FindByName(std::string_view name) const
{
    // The name index is null until a family's tables are set; every name is then unknown.
    return FRegisterNames ? FRegisterNames->Find(TrimBlanks(name)) : 0;
}

} // namespace vx
