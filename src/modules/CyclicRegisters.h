#pragma once
// The registers an Ethernet module can exchange cyclically, one constant table per family
// group, and the word selectors' items made from them. Plain logic, no widgets.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vx {

struct TCyclicRegister {
    std::int32_t Register;  // a motor register, or a module register's wire id (n << 16)
    const char* LongName;
    int Access;             // bit 0: may be a read word; bit 1: may be a write word
};

// The table of a family: the small servo (0), the big servos, family 17; empty for the others.
std::span<const TCyclicRegister> CyclicRegisterTable(int family);

// "%i - %s" items of the rows of the read (true) or write list, in table order.
std::vector<std::string> CyclicRegisterList(int family, bool readWords);
// The item index of reg in the read or write list; 0 for register 0, -1 when no row holds it.
int CyclicInputIndex(int family, int reg);
int CyclicOutputIndex(int family, int reg);

std::uint32_t SwapBytes32(std::uint32_t value);

// The number in front of the first " - " of a selector's text; throws the conversion error
// when there is none or it is not a decimal integer.
int CyclicWordValue(const std::string& text);

// The advice boxes for a change of word k (1 to 8) of the read or write words, in the order
// they are shown; words holds the values of the eight words of that kind.
std::vector<std::string> CyclicWordAdvice(const std::array<int, 8>& words, int k, bool readWords);

} // namespace vx
