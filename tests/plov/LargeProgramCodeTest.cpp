// Large programs with a jump every fourth row, near and far, linked to the very bytes kept in
// golden/code, and their assembler logs to the kept hashes: any change to how jumps are resolved
// or shortened, or to what the log says of it, shows here.
#include "PlovCodeFixture.h"
#include "ScriptedPrompt.h"

#include "plov/CalcCmd.h"
#include "plov/PlovWareState.h"
#include "plov/ValueCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace vxtest {
namespace {

vx::TElementCells LargeProgramCells(std::initializer_list<std::uint8_t> lead, std::initializer_list<double> values,
                                    std::initializer_list<std::uint8_t> trail = {})
{
    vx::TElementCells cells{};
    std::size_t cursor = 0;
    for (const std::uint8_t byte : lead)
        cells[cursor++] = byte;
    for (const double value : values)
        vx::WriteValueCell(cells, cursor, 0, value);
    for (const std::uint8_t byte : trail)
        cells[cursor++] = byte;
    return cells;
}

// Every fourth row jumps, one in two of them within 40 rows (mostly shortened), the others
// anywhere; the other rows cycle through commands whose code loops within their own row, the move
// to a sensor with a jump forward past jumps of its own that are shortened.
void FillLargeProgram(vx::CGraphicProgram& program, int rows)
{
    vx::CCalcCmd calculator;
    calculator.AddOperation(vx::cotLoadReg, 20);
    calculator.AddOperation(vx::cotLoadImm, 5);
    calculator.AddOperation(vx::cotOperator, vx::opAdd);
    calculator.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells calculation{};
    calculator.Save(calculation);
    const vx::TElementCells others[] = {
        LargeProgramCells({0x20}, {1000, 500, 4000}),  // move, waiting
        LargeProgramCells({}, {250}),                  // wait
        LargeProgramCells({5}, {100}),                 // set register
        LargeProgramCells({0, 0x1A}, {250}),           // pulse on output 3
        calculation,
        LargeProgramCells({2}, {}),                    // mode
        LargeProgramCells({0x04}, {1000, 500, 50, 4000}, {0x09}),  // move to sensor 2
    };
    const std::uint8_t ids[] = {3, 8, 10, 6, 17, 12, 3};
    std::uint32_t seed = 87;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 8);
    };
    for (int row = 0; row < rows; ++row) {
        if (row % 4 == 3) {
            const int near = row - 40 + next() % 81;
            const int to = next() % 2 == 0 ? std::clamp(near, 0, rows - 1) : next() % rows;
            vx::TElementCells jump{};
            jump[0] = static_cast<std::uint8_t>(to >> 8);
            jump[1] = static_cast<std::uint8_t>(to);
            program.SetElement(static_cast<std::uint16_t>(row), 1, jump);
        } else {
            const std::size_t kind = static_cast<std::size_t>(row) % std::size(ids);
            program.SetElement(static_cast<std::uint16_t>(row), ids[kind], others[kind]);
        }
    }
}

std::string GoldenFile(const std::string& name)
{
    std::ifstream in(std::string(VX_PLOV_GOLDEN_DIR) + "/code/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// FNV-1a: the logs run to megabytes, so only their hashes are kept.
std::string LogHash(const std::string& log)
{
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : log)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211u;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

using LargeProgramCode = PlovCodeTest;

TEST_F(LargeProgramCode, IsTheKeptProgramBlock)
{
    for (const int rows : {500, 2000, 5000}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        TScriptedPrompt prompt;
        vx::TPlovWareState state(prompt);
        state.SetMotorType(0);
        state.Program().SetProgramMode(vx::pmRelativeAbsolute);
        FillLargeProgram(state.Program(), rows);
        state.GenerateCode();
        ASSERT_NE(state.Code(), nullptr);
        ASSERT_FALSE(state.Code()->Failed());
        const std::string golden = GoldenFile("jumps-" + std::to_string(rows) + ".bin");
        ASSERT_FALSE(golden.empty());
        EXPECT_EQ(state.Code()->GetProgramBlock(), Bytes(golden.begin(), golden.end()));
        const std::string log = Log();
        EXPECT_NE(log.find("moved 1 back"), std::string::npos);
        EXPECT_EQ(LogHash(log) + "\n", GoldenFile("jumps-" + std::to_string(rows) + ".log-hash"));
    }
}

} // namespace
} // namespace vxtest
