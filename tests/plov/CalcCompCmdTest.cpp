/*
 * Checks how the calculator and comparison commands pack themselves into the fixed cells of an
 * element, load back from them and compile to code bytes. Compile works from the cells it is
 * given, not from what the command held before, so the tests read the command afterwards to see
 * what was loaded. Register sizes come from the program's catalogue, which SetUp links before each
 * test. Expected cells and code are compared as hex text, and cells that are too full must make
 * Save, Load or Compile fail.
 */
#include "CellWriter.h"
#include "PlovCodeFixture.h"
#include "SourceFixture.h"

#include "plov/CalcCmd.h"
#include "plov/CompCmd.h"
#include "plov/PlovVOXParmListZek.h"
#include "plov/ValueEncoding.h"

#include <algorithm>
#include <span>

namespace vxtest {
namespace {

using vx::CCalcCmd;
using vx::CCompCmd;

class CalcCompCmd : public PlovCodeTest {
protected:
    void SetUp() override { LinkCatalogue(Program); }

    // Compiles the cells as element 1 of a fresh code object and returns that element's bytes as
    // hex. A failed Compile is reported, but the text is still returned for the caller's
    // comparison.
    std::string Compiled(vx::CPlovCommand& command, const vx::TElementCells& cells)
    {
        vx::TPlovCode code(2);
        EXPECT_TRUE(command.Compile(&code, 1, cells, &Catalogue));
        return HexText(CodeOfElement(code, 1));
    }

    // The span is not checked, so count must not exceed the number of cells.
    static std::string Prefix(const vx::TElementCells& cells, std::size_t count)
    {
        return HexText(std::span<const std::uint8_t>(cells.data(), count));
    }

    vx::CGraphicProgram Program;
    // Refers into Program, so it has to be declared after it.
    vx::CPlovVOXParmListZek& Catalogue = Program.Catalogue();
};

// None of them fits a single.
constexpr double Doubles[] = {0.1, 0.2, 0.3, 0.4, 0.6};

TEST_F(CalcCompCmd, CalculatorSavesAndCompilesItsOperations)
{
    // The expected code depends on these classes: register 5 is loaded with 42 and register 20
    // with 43. A changed catalogue fails here first.
    ASSERT_EQ(Catalogue.GetSizeClass(5), 2);
    ASSERT_EQ(Catalogue.GetSizeClass(10), 3);
    ASSERT_EQ(Catalogue.GetSizeClass(20), 3);
    struct SCase {
        const char* Name;
        int Precision;
        std::vector<std::pair<vx::CalcOperationType, double>> Operations;
        std::size_t CellCount;
        std::string Cells;  // empty: not checked
        std::string Code;
    };
    // Cells start with the count and the precision. Each operation follows as a header, whose high
    // half is its type, and a value: 20 14 loads register 20, 00 05 loads 5, 10 00 adds, 30 0A
    // stores to register 10. 2.5 takes 2 + 1 + 4 = 7 cells as a single, 2.7 takes 2 + 1 + 8 = 11
    // as a double. In the code the fraction is dropped: both give 23 02, and -2.7 gives FE FF,
    // which is -2 with the low byte first.
    const SCase cases[] = {
        {"register 10 := register 20 + 5", 3,
         {{vx::cotLoadReg, 20}, {vx::cotLoadImm, 5}, {vx::cotOperator, vx::opAdd}, {vx::cotStoreReg, 10}}, 10,
         "04 03 20 14 00 05 10 00 30 0A", "43 14 23 05 3F 00 4B 0A"},
        {"a 16-bit signed register converted both ways", 3, {{vx::cotLoadReg, 5}, {vx::cotStoreReg, 5}}, 6,
         "02 03 20 05 30 05", "42 05 3E 33 3B 33 4A 05"},
        {"an immediate with a fraction that a single holds", 3, {{vx::cotLoadImm, 2.5}}, 7, "", "23 02"},
        {"an immediate that needs a double", 3, {{vx::cotLoadImm, 2.7}}, 11, "", "23 02"},
        {"a negative immediate is cut toward zero", 1, {{vx::cotLoadImm, -2.7}}, 11, "", "29 FE FF"},
        {"an unknown operation type compiles to nothing", 3, {{static_cast<vx::CalcOperationType>(9), 7}}, 4,
         "01 03 90 07", ""},
    };
    for (const SCase& c : cases) {
        CCalcCmd command;
        command.SetPrecision(c.Precision);
        for (const auto& [type, value] : c.Operations)
            command.AddOperation(type, value);
        vx::TElementCells cells{};
        ASSERT_TRUE(command.Save(cells)) << c.Name;
        if (!c.Cells.empty()) {
            EXPECT_EQ(Prefix(cells, c.CellCount), c.Cells) << c.Name;
        }
        // Cells behind the last operation stay zero.
        EXPECT_TRUE(std::all_of(cells.begin() + static_cast<std::ptrdiff_t>(c.CellCount), cells.end(),
                                [](std::uint8_t cell) { return cell == 0; }))
            << c.Name << ": " << HexText(cells);
        EXPECT_EQ(Compiled(command, cells), c.Code) << c.Name;
        // What was compiled is what the cells hold, fraction included.
        ASSERT_EQ(command.GetCount(), static_cast<int>(c.Operations.size())) << c.Name;
        // The code carried only the whole part, but the loaded operation must still hold 2.5 or
        // 2.7.
        EXPECT_EQ(command.GetOperation(0).Value, c.Operations[0].second) << c.Name;
    }
}

TEST_F(CalcCompCmd, CalculatorLoadStaysInsideItsOperationsAndCells)
{
    CCalcCmd command;
    // Precision from the low two bits.
    vx::TElementCells cells{};
    cells[1] = 0xFF;
    EXPECT_TRUE(command.Load(cells));
    EXPECT_EQ(command.GetPrecision(), 3);
    EXPECT_EQ(command.GetCount(), 0);

    // A count of 40 over 24 small values: sixteen are taken.
    SCellWriter many;
    many.Byte(40).Byte(3);
    // Each small value takes two cells, so 2 + 24 * 2 fills all 50. The limit of sixteen
    // operations ends the list here, not the end of the cells, and Load still succeeds.
    for (int i = 0; i < 24; ++i)
        many.Value(i, vx::cotLoadImm);
    EXPECT_TRUE(command.Load(many.Cells));
    ASSERT_EQ(command.GetCount(), CCalcCmd::MaxOperations);
    EXPECT_EQ(command.GetOperation(15).Value, 15.0);

    // Five doubles fill the cells up to cell 46; a sixth value would pass cell 49 and ends the list.
    SCellWriter doubles;
    doubles.Byte(6).Byte(3);
    for (const double value : Doubles)
        doubles.Value(value, vx::cotLoadImm);
    // Two leading cells and five doubles of nine cells each: 2 + 5 * 9 = 47.
    EXPECT_EQ(doubles.Cursor, 47U);
    doubles.Byte(vx::vtDouble);  // a double's header in cell 47: its eight bytes would end past cell 49
    // Load reports the cut list but keeps the five whole values. Compile must refuse such cells
    // and leave no record behind.
    EXPECT_FALSE(command.Load(doubles.Cells));
    EXPECT_EQ(command.GetCount(), 5);
    vx::TPlovCode code(2);
    EXPECT_FALSE(command.Compile(&code, 1, doubles.Cells, &Catalogue));
    EXPECT_TRUE(code.Records().empty());
}

TEST_F(CalcCompCmd, CalculatorSaveRefusesOperationsPastTheCells)
{
    CCalcCmd command;
    for (const double value : Doubles)
        command.AddOperation(vx::cotLoadImm, value);
    for (int i = 0; i < 4; ++i)
        command.AddOperation(vx::cotOperator, vx::opAdd);
    command.AddOperation(vx::cotStoreReg, 10);
    vx::TElementCells cells{};
    // The filler shows which cells Save leaves alone.
    cells.fill(0xEE);
    EXPECT_FALSE(command.Save(cells));
    // Five doubles and one operator fit; what is in the cells still loads whole.
    EXPECT_EQ(cells[0], 6);
    // The doubles end at cell 46 and the operator takes 47 and 48. A second operator would need
    // cells 49 and 50, so cell 49 is not touched.
    EXPECT_EQ(cells[49], 0xEE);
    CCalcCmd loaded;
    EXPECT_TRUE(loaded.Load(cells));
    EXPECT_EQ(loaded.GetCount(), 6);
    EXPECT_EQ(loaded.GetOperation(5).Type, vx::cotOperator);

    // The command already holds ten operations. AddOperation ignores those beyond the limit.
    for (int i = 0; i < 20; ++i)
        command.AddOperation(vx::cotLoadImm, 1);
    EXPECT_EQ(command.GetCount(), CCalcCmd::MaxOperations);

    vx::TPlovCode code(2);
    // These cells load whole, as shown above, so the refusals come from the missing code object
    // and from element number 0.
    EXPECT_FALSE(command.Compile(nullptr, 1, cells, &Catalogue));
    EXPECT_FALSE(command.Compile(&code, 0, cells, &Catalogue));
    EXPECT_TRUE(code.Records().empty());
}

TEST_F(CalcCompCmd, ComparisonSavesLoadsAndCompiles)
{
    CCompCmd command;
    command.SetParmList(&Catalogue);
    vx::TElementCells cells{};
    ASSERT_TRUE(command.Save(cells));
    // Two cells for the jump target, then register A, the operator and register B, each register
    // as a header and a number.
    EXPECT_EQ(Prefix(cells, 8), "00 01 00 03 24 00 03 00");

    vx::TPlovCode code(10);
    ASSERT_TRUE(command.Compile(&code, 1, cells, &Catalogue));
    // The two bytes after 8D stay 00 00 whatever the target is. The record carries the target
    // element instead.
    EXPECT_EQ(HexText(CodeOfElement(code, 1)), "43 03 43 03 3F 24 8D 00 00");
    ASSERT_FALSE(code.Records().empty());
    EXPECT_TRUE(code.Records().back().IsJump);
    EXPECT_EQ(code.Records().back().TargetElement, 2);

    // A 16-bit register against a 32-bit one, "<", jumping to row 7.
    cells = SCellWriter().Target(7).Value(5).Byte(vx::opLess).Value(3).Cells;
    EXPECT_EQ(Compiled(command, cells), "42 05 3E 33 43 03 3F 21 8D 00 00");
    EXPECT_EQ(command.GetRegisterA(), 5);
    EXPECT_EQ(command.GetOperator(), vx::opLess);
    EXPECT_EQ(command.GetJumpTarget(), 7);

    // Variables: flag 1, the address; the register number is 256 + address.
    cells = SCellWriter().Target(0).Value(32, 1).Byte(vx::opNotEqual).Value(300.9).Cells;
    ASSERT_TRUE(command.Load(cells));
    EXPECT_EQ(command.GetRegisterA(), 256 + 32);
    // The fraction is cut and only the low byte is kept: 300.9 becomes 300, then 44, which Save
    // writes as 2C.
    EXPECT_EQ(command.GetRegisterB(), 300 & 0xFF);
    vx::TElementCells saved{};
    ASSERT_TRUE(command.Save(saved));
    EXPECT_EQ(Prefix(saved, 8), "00 00 10 20 25 00 2C 00");
}

} // namespace
} // namespace vxtest
