#pragma once
// Names, units, scales and the motor family of the registers a program or a sample setup can use.
#include "plov/StringList.h"

#include <cstdint>
#include <string>

namespace vx {

class CPlovParmList {
public:
    // "%i - %s" (register, long name) per row offered for reading (readable) or writing.
    virtual TStringList GetRegisterList(bool readable) const = 0;
    // The unit names of the register's group; selected is the group's selected unit.
    virtual TStringList GetUnitList(std::uint16_t reg, std::uint8_t& selected) const = 0;
    virtual std::uint8_t GetSelectedUnit(std::uint16_t reg) const = 0;
    virtual void SetSelectedUnit(std::uint16_t reg, std::uint8_t unit) = 0;
    // Shown value = register value * GetScale; unit -1 is the selected one.
    virtual double GetScale(std::uint16_t reg, short unit) const = 0;
    virtual std::string GetUnitName(std::uint16_t reg, short unit) const = 0;
    virtual std::string GetRegisterName(std::uint16_t reg) const = 0;
    virtual void SetMotorType(int family) = 0;
    virtual int GetMotorType() const = 0;
    virtual bool Is32Bit(std::uint16_t reg) const = 0;

protected:
    CPlovParmList() = default;
    CPlovParmList(const CPlovParmList&) = default;
    CPlovParmList& operator=(const CPlovParmList&) = default;
    ~CPlovParmList() = default;
};

} // namespace vx
