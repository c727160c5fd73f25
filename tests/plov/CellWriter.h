#pragma once
// Element cells written field by field, as the command dialogs lay them out, and byte strings
// as hexadecimal text for readable comparisons.
#include "plov/ProgramElement.h"
#include "plov/ValueCell.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vxtest {

struct SCellWriter {
    vx::TElementCells Cells{};
    std::size_t Cursor = 0;

    SCellWriter& Byte(std::uint8_t value)
    {
        Cells.at(Cursor++) = value;
        return *this;
    }
    SCellWriter& Value(double value, std::uint8_t flag = 0)
    {
        EXPECT_TRUE(vx::WriteValueCell(Cells, Cursor, flag, value));
        return *this;
    }
    SCellWriter& Target(std::uint16_t row)
    {
        return Byte(static_cast<std::uint8_t>(row >> 8)).Byte(static_cast<std::uint8_t>(row));
    }
};

// "07 75 20 00"
inline std::string HexText(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char two[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(two, sizeof two, text.empty() ? "%02X" : " %02X", byte);
        text += two;
    }
    return text;
}

// The bytes of "07 75 20"; blanks between the pairs.
inline std::vector<std::uint8_t> HexBytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

} // namespace vxtest
