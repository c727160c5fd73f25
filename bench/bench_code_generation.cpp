// Code generation and linking of a 1,000-row program with 250 jumps and of a 2,000-row one with
// 500 jumps, the assembler log included, beside the goal of 10 ms for the 1,000 rows. Each figure
// is the median of several runs.
#include "plov/CalcCmd.h"
#include "plov/PlovPrompt.h"
#include "plov/PlovWareState.h"
#include "plov/ValueCell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int Runs = 15;
constexpr double GoalMs = 10.0;

class TSilentPrompt : public vx::IPlovPrompt {
public:
    void ShowMessage(const std::string&) override {}
    bool Ask(const std::string&, const std::string&, vx::EPlovButtons) override { return false; }
};

vx::TElementCells ValueCells(std::initializer_list<std::uint8_t> lead, std::initializer_list<double> values)
{
    vx::TElementCells cells{};
    std::size_t cursor = 0;
    for (const std::uint8_t byte : lead)
        cells[cursor++] = byte;
    for (const double value : values)
        vx::WriteValueCell(cells, cursor, 0, value);
    return cells;
}

// Every fourth row jumps to a row somewhere in the program; the others cycle through the commands.
void FillProgram(vx::CGraphicProgram& program, int rows, std::mt19937& random)
{
    vx::CCalcCmd calculator;
    calculator.AddOperation(vx::cotLoadReg, 20);
    calculator.AddOperation(vx::cotLoadImm, 5);
    calculator.AddOperation(vx::cotOperator, vx::opAdd);
    calculator.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells calculation{};
    calculator.Save(calculation);
    const vx::TElementCells others[] = {
        ValueCells({0x20}, {1000, 500, 4000}),  // move, waiting
        ValueCells({}, {250}),                  // wait
        ValueCells({5}, {100}),                 // set register
        ValueCells({0, 0x1A}, {250}),           // pulse on output 3
        calculation,
        ValueCells({2}, {}),                    // mode
    };
    const std::uint8_t ids[] = {3, 8, 10, 6, 17, 12};
    std::uniform_int_distribution<int> target(0, rows - 1);
    for (int row = 0; row < rows; ++row) {
        if (row % 4 == 3) {
            const int to = target(random);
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

double MedianGenerationMs(int rows)
{
    TSilentPrompt prompt;
    vx::TPlovWareState state(prompt);
    state.SetMotorType(0);
    state.Program().SetProgramMode(vx::pmRelativeAbsolute);
    std::mt19937 random(7);
    FillProgram(state.Program(), rows, random);
    std::vector<double> ms;
    for (int i = 0; i < Runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        state.GenerateCode();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (state.Code() == nullptr) {
            std::printf("no code for %d rows\n", rows);
            return -1;
        }
    }
    std::nth_element(ms.begin(), ms.begin() + Runs / 2, ms.end());
    std::printf("  %d rows: %zu code bytes\n", rows, state.Code()->GetCode().size());
    return ms[Runs / 2];
}

} // namespace

int main()
{
    const double thousand = MedianGenerationMs(1000);
    const double twoThousand = MedianGenerationMs(2000);
    std::printf("%-58s %9.3f ms  (goal < %.0f ms: %s)\n", "code generation and link, 1,000 rows, 250 jumps", thousand,
                GoalMs, thousand >= 0 && thousand < GoalMs ? "met" : "MISSED");
    std::printf("%-58s %9.3f ms\n", "code generation and link, 2,000 rows, 500 jumps", twoThousand);
    return 0;
}
