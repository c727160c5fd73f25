#pragma once
// The register catalogue of the connected motor family: its register and unit tables and the
// unit the user chose per unit group.
#include "plov/CatalogueRow.h"
#include "plov/PlovParmList2.h"
#include "plov/RegisterNameIndex.h"

#include <array>
#include <span>

namespace vx {

class CPlovVOXParmList : public CPlovParmList2 {
public:
    // No tables until SetMotorType.
    CPlovVOXParmList() = default;

    TStringList GetRegisterList(bool readable) const override;
    TStringList GetUnitList(std::uint16_t reg, std::uint8_t& selected) const override;
    std::uint8_t GetSelectedUnit(std::uint16_t reg) const override;
    void SetSelectedUnit(std::uint16_t reg, std::uint8_t unit) override;
    double GetScale(std::uint16_t reg, short unit) const override;
    std::string GetUnitName(std::uint16_t reg, short unit) const override;
    std::string GetRegisterName(std::uint16_t reg) const override;
    // Selects the family's tables; a family without tables keeps the current ones. The selected
    // units stay as they are.
    void SetMotorType(int family) override;
    int GetMotorType() const override { return FMotorType; }
    bool Is32Bit(std::uint16_t reg) const override;

    int GetSizeClass(std::uint16_t reg) const override;
    std::uint8_t IndexToAddress(std::uint16_t reg) const override;
    bool IsVariable(std::uint16_t reg) const override;
    int ToRegisterNumber(std::uint8_t number, bool variable) const override;
    void FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const override;
    std::string GetName(std::uint16_t reg, bool firmwareName) const override;
    int GetRegisterNumber(std::uint8_t number, bool variable) const override;
    // Trims the name of blanks and compares it with both names of every row, ignoring case.
    std::uint16_t FindByName(std::string_view name) const override;

    std::span<const CatalogueRow> Registers() const { return FRegisters; }
    std::span<const UnitRow> Units() const { return FUnits; }

private:
    static constexpr int MaxUnitGroup = 101;

    // The first row of the register, searched from the top; null when it has none.
    const CatalogueRow* FindRow(std::uint16_t reg) const;
    // The index-th unit of the group, counted in table order; null when there is none.
    const UnitRow* FindUnit(int group, int index) const;
    std::uint8_t SelectedUnitOfGroup(int group) const;

    int FMotorType = -1;
    std::span<const CatalogueRow> FRegisters;
    const TRegisterNameIndex* FRegisterNames = nullptr;
    std::array<std::uint8_t, MaxUnitGroup + 1> FSelectedUnits{};
    std::span<const UnitRow> FUnits;
};

} // namespace vx
