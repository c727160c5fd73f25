#pragma once
// What motor registers and program variables share: operand sizes, names, numbers and the
// lists they are chosen from. A variable at address a is register 256 + a.
#include "plov/StringList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class CPlovParmListEx {
public:
    virtual int GetSizeClass(std::uint16_t reg) const = 0;
    virtual std::uint8_t IndexToAddress(std::uint16_t reg) const = 0;
    virtual bool IsVariable(std::uint16_t reg) const = 0;
    virtual int ToRegisterNumber(std::uint8_t number, bool variable) const = 0;
    // Appends one item per entry offered for reading (readable) or writing: "%i - " when
    // numbered, then the short name when shortNames, else the long one.
    virtual void FillList(bool readable, bool shortNames, bool numbered, TStringList& list) const = 0;
    virtual std::string GetName(std::uint16_t reg, bool firmwareName) const = 0;
    virtual int GetRegisterNumber(std::uint8_t number, bool variable) const = 0;
    // 0 when nothing has the name.
    virtual std::uint16_t FindByName(std::string_view name) const = 0;

protected:
    CPlovParmListEx() = default;
    CPlovParmListEx(const CPlovParmListEx&) = default;
    CPlovParmListEx& operator=(const CPlovParmListEx&) = default;
    ~CPlovParmListEx() = default;
};

} // namespace vx
