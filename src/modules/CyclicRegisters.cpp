/*
 * Builds the item lists of the cyclic word selectors from a family's register table and turns a
 * selector's text or register back into a number or list index. Lists and indexes filter the same
 * table by the same access bit, so the index functions match the lists as long as both keep table
 * order. The advice function looks only at the changed word and its direct neighbours, and returns
 * its texts without altering a word.
 */
#include "modules/CyclicRegisters.h"

#include "platform/Errors.h"
#include "platform/Numbers.h"

#include <cstdint>

namespace vx {
namespace {

// Counts the rows that carry accessBit, so the result is a position in the filtered list and not
// in the table. With access values 3, 1, 3 the third row is item 2 among the read words but item 1
// among the write words.
int ListIndex(int family, int reg, int accessBit)
{
    if (reg == 0)
        return 0;
    int index = -1;
    for (const TCyclicRegister& row : CyclicRegisterTable(family)) {
        if (row.Access & accessBit)
            ++index;
        if (row.Register == reg)
            return index;
    }
    return -1;
}

// Values up to 0 and the value 255 are neither motor nor module registers, so an empty word passes
// both tests as false.
bool IsMotorRegister(int value) { return value >= 1 && value <= 254; }
bool IsModuleRegister(int value) { return value >= 256; }

} // namespace

std::vector<std::string> CyclicRegisterList(int family, bool readWords)
{
    std::vector<std::string> items;
    const int bit = readWords ? 1 : 2;
    for (const TCyclicRegister& row : CyclicRegisterTable(family))
        if (row.Access & bit)
            items.push_back(std::to_string(row.Register) + " - " + row.LongName);
    return items;
}

int CyclicInputIndex(int family, int reg) { return ListIndex(family, reg, 1); }
int CyclicOutputIndex(int family, int reg) { return ListIndex(family, reg, 2); }

// Reverses the byte order: 0x11223344 becomes 0x44332211, and a second call restores the value.
std::uint32_t SwapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

int CyclicWordValue(const std::string& text)
{
    const std::size_t dash = text.find(" - ");
    const std::string number = dash == std::string::npos ? text : text.substr(0, dash);
    // Without the " - " separator nothing is parsed, so a bare "35" is refused while "35 - Error
    // status" gives 35. The whole text then appears in the error.
    const std::optional<long long> value = dash == std::string::npos ? std::nullopt : ParseInt(number);
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        throw Exception("'" + number + "' is not a valid integer value");
    return static_cast<int>(*value);
}

std::vector<std::string> CyclicWordAdvice(const std::array<int, 8>& words, int k, bool readWords)
{
    std::vector<std::string> boxes;
    // Keeps the index n - 1 in word() inside the array.
    if (k < 1 || k > 8)
        return boxes;
    const std::string kind = readWords ? "input" : "output";
    const std::string Kind = readWords ? "Input" : "Output";
    auto word = [&](int n) { return words[static_cast<std::size_t>(n - 1)]; };
    auto nextWord = [&](int n) {
        const std::string which = readWords || k == 1 ? kind : "Output";
        return "Please make sure that " + which + " word " + std::to_string(n) +
               " is a module register or set to 'no selection'.";
    };
    auto notEmpty = [&](int n) {
        return Kind + " word " + std::to_string(n) + " is not allowed to be set to 'No selection'";
    };
    const std::string gap = "Please observe that " +
                            std::string(readWords ? "read" : k == 1 ? "output" : "write") +
                            " words following a '0 - No selection' will not be read from the motor.";
    const std::string last = "Please select a module register or '0 - no selection'.";
    const int w = word(k);
    if (k == 1) {
        if (IsModuleRegister(w) && IsMotorRegister(word(2)))
            boxes.push_back(nextWord(2));
        if (w == 0 && word(2) > 0)
            boxes.push_back(gap);
    } else if (k < 8) {
        const int before = word(k - 1), after = word(k + 1);
        // An empty word before a module register brings two texts: for k = 3 and the words 5, 0,
        // 65536, 0 the first is about word 4 and the second about word 2.
        if (IsModuleRegister(w) && (IsMotorRegister(after) || before == 0)) {
            boxes.push_back(nextWord(k + 1));
            if (before == 0)
                boxes.push_back(notEmpty(k - 1));
        }
        if (IsMotorRegister(w) && (IsModuleRegister(before) || before == 0))
            boxes.push_back("Please make sure that " + kind + " word " + std::to_string(k) +
                            " is a module register or set to 'no selection'.");
        if (w == 0 && after > 0)
            boxes.push_back(gap);
    } else if (IsMotorRegister(w) && (IsModuleRegister(word(7)) || word(7) == 0)) {
        boxes.push_back(last);
        if (word(7) == 0)
            boxes.push_back(notEmpty(7));
    }
    return boxes;
}

} // namespace vx
