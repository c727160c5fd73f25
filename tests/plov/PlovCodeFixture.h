/*
 * Gives each assembler test a temporary runtime folder, so that the log it reads back is its own,
 * and helps to pick out one element's code.
 */
#pragma once
// The assembler tests write their log into a folder of their own.
#include "plov/PlovCode.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vxtest {

using Bytes = std::vector<std::uint8_t>;

class PlovCodeTest : public testing::Test {
protected:
    TTempDir Runtime;
    // Must stay below Runtime: members are built in order of declaration, and this one needs the
    // folder's path.
    TScopedEnv Env{"XDG_RUNTIME_DIR", Runtime.Str()};

    std::string Log() const
    {
        std::ifstream in(Runtime / "veltrix" / "PlovWare!.Log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

inline Bytes CodeOfElement(const vx::TPlovCode& code, int element)
{
    Bytes bytes;
    for (const vx::CodeRecord& record : code.Records())
        if (record.Element == element)
            bytes.insert(bytes.end(), record.Bytes.begin(), record.Bytes.end());
    return bytes;
}

} // namespace vxtest
