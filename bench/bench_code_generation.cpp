// Code generation and linking of programs of 500 to 8,000 rows with a jump every 4th row, the
// assembler log included: the 1,000 rows beside their goal of 5 ms, and the growth from 4,000 to
// 8,000 rows beside its goal of 2.3x (twice the work, so close to linear). Each figure is the
// median of several runs. The logs are written into folders of the benchmark's own: every program
// of the same user writes the one in the shared temporary folder, and a test or an editor writing
// it at the same time would be measured with it.
#include "BenchVerdict.h"
#include "plov/CalcCmd.h"
#include "plov/PlovPrompt.h"
#include "plov/PlovWareState.h"
#include "plov/ValueCell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <random>
#include <vector>

namespace {

constexpr int Runs = 15;
constexpr double GoalMs = 5.0;
constexpr double GoalGrowth = 2.3;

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

// One program of the table, with its own folder for its log: each size is a program made again
// and again, as the editor does, not one log shrunk and grown in turn.
struct SSize {
    int Rows = 0;
    std::string Runtime;
    TSilentPrompt Prompt;
    vx::TPlovWareState State{Prompt};
    std::vector<double> Ms;
};

bool TimeOneGeneration(SSize& size)
{
    setenv("XDG_RUNTIME_DIR", size.Runtime.c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    size.State.GenerateCode();
    size.Ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return size.State.Code() != nullptr && !size.State.Code()->Failed();
}

double Median(std::vector<double> ms)
{
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

int Measure(const std::string& runtime)
{
    std::printf("code generation and link, a jump every 4th row (median of %d):\n", Runs);
    const int rows[] = {500, 1000, 2000, 4000, 8000};
    std::vector<std::unique_ptr<SSize>> sizes;
    for (const int count : rows) {
        auto size = std::make_unique<SSize>();
        size->Rows = count;
        size->Runtime = runtime + "/" + std::to_string(count);
        std::filesystem::create_directory(size->Runtime);
        size->State.SetMotorType(0);
        size->State.Program().SetProgramMode(vx::pmRelativeAbsolute);
        std::mt19937 random(7);
        FillProgram(size->State.Program(), count, random);
        sizes.push_back(std::move(size));
    }
    // The sizes take turns, run by run: a slow spell of the machine (another program, the host
    // taking the processor) then falls on every size alike, not on all runs of one of them.
    for (int run = 0; run < Runs; ++run)
        for (const auto& size : sizes)
            if (!TimeOneGeneration(*size))
                return vxbench::PrintNoFigure("code generation of " + std::to_string(size->Rows) + " rows",
                                              "a program");
    std::map<int, double> ms;
    for (const auto& size : sizes) {
        ms[size->Rows] = Median(size->Ms);
        std::printf("  %5d rows, %4d jumps: %6zu code bytes %9.3f ms\n", size->Rows, size->Rows / 4,
                    size->State.Code()->GetCode().size(), ms[size->Rows]);
    }
    const double thousand = ms[1000];
    const double growth = ms[8000] / ms[4000];
    std::printf("growth from 4,000 to 8,000 rows: %.2fx\n", growth);
    const bool met = vxbench::PrintVerdict(
        "code generation: 1,000 rows " + vxbench::Format("%.3f ms", thousand) + ", 8,000 / 4,000 rows " +
            vxbench::Format("%.2fx", growth),
        vxbench::Format("under %.0f ms", GoalMs) + " and " + vxbench::Format("at most %.1fx", GoalGrowth),
        thousand < GoalMs && growth <= GoalGrowth);
    return met ? 0 : 1;
}

} // namespace

int main()
{
    char runtime[] = "/tmp/vx_bench_codegen_XXXXXX";
    if (!mkdtemp(runtime))
        return vxbench::PrintNoFigure("code generation", "a folder for the assembler log");
    const int result = Measure(runtime);
    std::filesystem::remove_all(runtime);
    return result;
}
