/*
 * Saves programs and compares the exact bytes, then loads them again to show that writer and
 * reader agree. The size computed in advance must match what is written, with remarks kept or
 * stripped. A row that cannot be written stops the save before the stream is touched, while an
 * unknown command is reported and written as its ID. The last tests cover the framed block made
 * from a binary program and the copy of it left in the runtime directory.
 */
#include "SourceFixture.h"

#include "plov/ByteStream.h"
#include "plov/ValueCell.h"

#include "platform/Errors.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

using vx::CGraphicProgram;
using vxtest::Bytes;
using vxtest::Cat;

const Bytes WrittenSystemVariablesOnly = {0x01, 0x00, 0x00, 0x00};

// Describe lists each variable as name@address/type, so Timer 1@10/1 is a 16-bit variable at 10.
const std::string SystemOnly =
    "variables Inputs@0/0 Status bits@1/0 Outputs@2/0 Enabled debounce inputs@3/0 Input active level@4/0 "
    "Output active level@5/0 Dedicated output enable@6/0 Timer 1@10/1 Timer 2@12/1 Timer 3@14/1 Timer 4@16/1 "
    "Tick counter@18/3 Register 1@32/3 Register 2@36/3 Register 3@40/3";

Bytes Repeat(std::uint8_t byte, std::size_t count)
{
    // The parentheses matter: with braces this would be a list of two bytes instead of a run of
    // equal ones.
    return Bytes(count, byte);
}

struct SGoldenCase {
    const char* Name;
    std::function<void(CGraphicProgram&)> Build;
    // The writer packs these five values above the two mode bits, at bits 2, 3, 4 to 5, 6 and 7.
    // The values 1, 1, 2, 1, 1 with mode bits 01 give 1110 1101, the header ED.
    vx::ProgramSetup Setup;
    bool StripRemarks;
    // The whole expected output; its length is also what GetSourceSize has to return.
    Bytes Source;
    std::string ReadBack;  // Describe of a fresh program in pmRelativeAbsolute after loading the source
};

// Expected variables are the system ones, as no case adds its own. A program without a mode is
// written with 3 in the mode bits, and the reader then keeps the mode it had.
const SGoldenCase GoldenCases[] = {
    {"empty program", [](CGraphicProgram& p) { p.SetProgramMode(vx::pmRelativeAbsolute); }, {}, false,
     Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x00}, WrittenSystemVariablesOnly}),
     "mode 1; 0:0; " + SystemOnly},
    {"rows without an element are written as ID 0",
     [](CGraphicProgram& p) {
         p.SetProgramMode(vx::pmEndlessRelative);
         // Rows 0 and 2 are filled, so the last index is 2 and the gap at row 1 is written as a
         // bare ID 0, which keeps the later row in its place.
         p.SetElement(0, 5, std::vector<std::uint8_t>{0x07});
         p.SetElement(2, 12, std::vector<std::uint8_t>{0x01});
     },
     {}, false, Cat({{0x17, 0x00, 0x01, 0x02, 0x00, 0x05, 0x07, 0x00, 0x0C, 0x01}, WrittenSystemVariablesOnly}),
     "mode 2; 0:5 07; 1:0; 2:12 01; " + SystemOnly},
    {"setup values in the header",
     [](CGraphicProgram& p) { p.SetProgramMode(vx::pmEndlessRelative); }, {1, 1, 2, 1, 1}, false,
     Cat({{0x17, 0x00, 0xED, 0x00, 0x00, 0x00}, WrittenSystemVariablesOnly}), "mode 2; 0:0; " + SystemOnly},
    {"a program without a mode keeps the reader's mode", [](CGraphicProgram&) {}, {}, false,
     Cat({{0x17, 0x00, 0x03, 0x00, 0x00, 0x00}, WrittenSystemVariablesOnly}), "mode 1; 0:0; " + SystemOnly},
    {"stripped remark is ID 0 without data",
     [](CGraphicProgram& p) {
         p.SetProgramMode(vx::pmRelativeAbsolute);
         // Stripping leaves the row in place with ID 0, so the rows after a remark would keep
         // their index.
         p.SetRemark(0, "home first");
     },
     {}, true, Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x00}, WrittenSystemVariablesOnly}), "mode 1; 0:0; " + SystemOnly},
    {"long remark keeps its first 255 bytes",
     [](CGraphicProgram& p) {
         p.SetProgramMode(vx::pmRelativeAbsolute);
         // The length is stored in one byte, so of these 300 characters the 255 letters a are kept
         // and the 45 letters b dropped.
         p.SetRemark(0, std::string(255, 'a') + std::string(45, 'b'));
     },
     {}, false, Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x09, 0xFF}, Repeat('a', 255), WrittenSystemVariablesOnly}),
     "mode 1; 0:9 '" + std::string(255, 'a') + "'; " + SystemOnly},
    {"binary-only program",
     [](CGraphicProgram& p) {
         const std::uint8_t code[] = {0x10, 0x20, 0x30, 0x40};
         // The source has the length in two bytes, 04 00, straight after the header and ends with
         // the code. There are neither rows nor variables in it, so the variables read back are
         // those of the fresh program.
         p.SetBinaryProgram(code, 4, 0);
     },
     {}, false, {0x17, 0x00, 0x02, 0x04, 0x00, 0x10, 0x20, 0x30, 0x40}, "mode 3; ; binary 10 20 30 40; " + SystemOnly},
    {"set-register row with its extension",
     [](CGraphicProgram& p) {
         p.SetProgramMode(vx::pmRelativeAbsolute);
         vx::TElementCells cells{};
         cells[0] = 0x05;
         std::size_t cursor = 1;
         // The value 7 fits in eight bits, so it takes two cells: the tag 00 in cell 1 and 07 in
         // cell 2.
         vx::WriteValueCell(cells, cursor, 0, 7);
         // The extension has its fixed place at cells 10 to 12, but the source puts it right after
         // the value, without the unused cells between.
         cells[10] = 0x44;
         cells[11] = 0xBB;
         cells[12] = 0x01;
         p.SetElement(0, 10, cells);
     },
     {}, false, Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x05, 0x00, 0x07, 0x44, 0xBB, 0x01}, WrittenSystemVariablesOnly}),
     "mode 1; 0:10 05 00 07 00 00 00 00 00 00 00 44 BB 01; " + SystemOnly},
};

// GoogleTest finds this by its name and argument type, so it has to stay in the namespace of
// SGoldenCase. A failing case is then shown by its name.
void PrintTo(const SGoldenCase& c, std::ostream* os)
{
    *os << c.Name;
}

class GoldenSource : public testing::TestWithParam<SGoldenCase> {};

TEST_P(GoldenSource, WritesTheBytesAndReadsThemBack)
{
    const SGoldenCase& c = GetParam();
    CGraphicProgram program;
    c.Build(program);
    EXPECT_EQ(vxtest::SaveBytes(program, c.Setup, c.StripRemarks), c.Source);
    // Callers can ask for the size before saving, so both ways through the rows have to count the
    // same bytes.
    EXPECT_EQ(program.GetSourceSize(c.StripRemarks).Size, c.Source.size());

    CGraphicProgram loaded;
    // The mode is set before the load because a header with mode bits 3 leaves it as it is, and
    // the expected text then shows mode 1.
    loaded.SetProgramMode(vx::pmRelativeAbsolute);
    vxtest::TScriptedPrompt prompt;
    const vx::SSourceLoadResult result = vxtest::LoadBytes(loaded, c.Source, prompt);
    EXPECT_EQ(result.Outcome, vx::ESourceLoad::Loaded) << result.Damage;
    EXPECT_EQ(result.Setup, c.Setup);
    EXPECT_EQ(vxtest::Describe(loaded), c.ReadBack);
    EXPECT_TRUE(prompt.Texts.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenSource, testing::ValuesIn(GoldenCases),
                         [](const testing::TestParamInfo<SGoldenCase>& info) {
                             // GoogleTest does not accept blanks or punctuation in test names, so
                             // these become underscores; two case names must not become equal that
                             // way.
                             std::string name = info.param.Name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(SaveSource, TheOldRegisterMarkerIsWrittenAndKeptAsTheCurrentOne)
{
    CGraphicProgram program;
    program.SetProgramMode(vx::pmRelativeAbsolute);
    vx::TElementCells cells{};
    cells[0] = 0x05;
    cells[1] = 0x00;
    cells[2] = 0x07;
    // The marker 55 AA is an older form of 44 BB and is given here in cells 10 and 11, where the
    // extension begins.
    cells[10] = 0x55;
    cells[11] = 0xAA;
    cells[12] = 0x01;
    program.SetElement(0, 10, cells);

    EXPECT_EQ(vxtest::SaveBytes(program),
              Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x0A, 0x05, 0x00, 0x07, 0x44, 0xBB, 0x01}, WrittenSystemVariablesOnly}));
    std::uint8_t id = 0;
    std::span<const std::uint8_t> stored;
    ASSERT_TRUE(program.GetElement(0, id, stored));
    // The stored cells hold the current marker as well, so a later comparison with a loaded copy
    // finds no difference.
    EXPECT_EQ(stored[10], 0x44);
    EXPECT_EQ(stored[11], 0xBB);
}

TEST(SaveSource, EveryCommandSurvivesSaveLoadAndSaveAgain)
{
    CGraphicProgram program;
    vxtest::LinkCatalogue(program);
    vxtest::FillEveryCommand(program);
    const Bytes first = vxtest::SaveBytes(program);
    EXPECT_EQ(program.GetSourceSize(false).Size, first.size());
    EXPECT_EQ(program.GetSourceSize(true).Size, vxtest::SaveBytes(program, {}, true).size());
    // The filled program contains a remark, so stripping has to make the source shorter; equal
    // sizes would mean that the flag had no effect.
    EXPECT_LT(program.GetSourceSize(true).Size, first.size());

    CGraphicProgram copy;
    vxtest::LinkCatalogue(copy);
    vxtest::TScriptedPrompt prompt;
    ASSERT_EQ(vxtest::LoadBytes(copy, first, prompt).Outcome, vx::ESourceLoad::Loaded);
    EXPECT_EQ(vxtest::Describe(copy), vxtest::Describe(program));
    // Equal descriptions could still hide a detail that Describe leaves out, so the second save is
    // compared byte by byte.
    EXPECT_EQ(vxtest::SaveBytes(copy), first);

    // Loaded into the program it came from, whose variables bear the same names.
    const std::string before = vxtest::Describe(program);
    // The program's old variables must not block the loaded ones as names in use, nor remain
    // beside them as duplicates.
    ASSERT_EQ(vxtest::LoadBytes(program, first, prompt).Outcome, vx::ESourceLoad::Loaded);
    EXPECT_EQ(vxtest::Describe(program), before);
    EXPECT_TRUE(prompt.Texts.empty());
}

TEST(SaveSource, AnUnknownCommandIsNamedAndWrittenAsItsIdOnly)
{
    CGraphicProgram program;
    program.SetProgramMode(vx::pmRelativeAbsolute);
    program.SetElement(0, 25);
    vxtest::TScriptedPrompt prompt;
    vx::TByteStream stream;
    // An unknown command does not make the save fail. The ID 25 is written as 19 without data, and
    // the message tells the user about it.
    EXPECT_TRUE(program.SaveSource(stream, {}, false, prompt).Ok());
    EXPECT_EQ(stream.Bytes(), Cat({{0x17, 0x00, 0x00, 0x00, 0x00, 0x19}, WrittenSystemVariablesOnly}));
    EXPECT_EQ(prompt.Texts, std::vector<std::string>{"Save Not implemented for CommandID: 25"});
    EXPECT_EQ(program.GetSourceSize(false).Size, stream.Size());
}

TEST(SaveSource, ARowThatRunsPastItsCellsWritesNothing)
{
    CGraphicProgram program;
    program.SetProgramMode(vx::pmRelativeAbsolute);
    // Row 0 is valid and comes before the bad row, so a writer that sent rows out as it went would
    // leave bytes behind.
    program.SetElement(0, 5);
    // A calculator of seven terms whose last one, a double, has its tag in cell 45.
    vx::TElementCells cells{};
    cells[0] = 7;
    cells[1] = 0x01;
    std::size_t cursor = 2;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(vx::WriteDoubleCell(cells, cursor, 0, 0.25 + i));
    // The terms start at cell 2. Four doubles take nine cells each and end at 38, this value takes
    // five and the next one two, which puts the cursor at 45.
    ASSERT_TRUE(vx::WriteInt32Cell(cells, cursor, 0, 100000));
    ASSERT_TRUE(vx::WriteInt8Cell(cells, cursor, 0, 1));
    ASSERT_EQ(cursor, 45u);
    // The tag is set by hand, as the eight bytes it announces would need cells 46 to 53, beyond
    // the row's cells.
    cells[45] = 0x04;
    program.SetElement(3, 17, cells);

    vxtest::TScriptedPrompt prompt;
    vx::TByteStream stream(Bytes{0xEE});
    // The position is behind the existing byte, so output would be added after EE and show up in
    // the comparison.
    stream.Seek(1);
    const vx::SSourceWriteResult saved = program.SaveSource(stream, {}, false, prompt);
    // BadRow counts from 0, unlike the row number in the loader's damage text, which counts from
    // 1.
    EXPECT_EQ(saved.BadRow, 3);
    EXPECT_EQ(stream.Bytes(), Bytes{0xEE});
    EXPECT_EQ(program.GetSourceSize(false).BadRow, 3);
    EXPECT_EQ(program.GetSourceSize(true).BadRow, 3);
}

TEST(GetBinaryBlock, FramesTheBinaryProgramAndLeavesACopy)
{
    vxtest::TTempDir runtime;
    // The copy goes under XDG_RUNTIME_DIR, so pointing it at a temporary directory keeps the test
    // away from the user's own files.
    vxtest::TScopedEnv env("XDG_RUNTIME_DIR", runtime.Str());
    CGraphicProgram program;
    // Starts at 1 to show that the call sets it to 0 when there is no binary program.
    std::uint16_t info = 1;
    EXPECT_TRUE(program.GetBinaryBlock(info).empty());
    EXPECT_EQ(info, 0);

    const std::uint8_t code[] = {0x01, 0x02, 0x03};
    program.SetBinaryProgram(code, 3, 0x1234);
    const Bytes block = program.GetBinaryBlock(info);
    // After the byte A1 come the length 3 and the value 6, here the sum 1 + 2 + 3, each in two
    // bytes with the low byte first, and then the code.
    EXPECT_EQ(block, (Bytes{0xA1, 0x03, 0x00, 0x06, 0x00, 0x01, 0x02, 0x03}));
    EXPECT_EQ(info, 0x1234);
    std::ifstream copy(runtime / "veltrix" / "BinBlock.Plov", std::ios::binary);
    // The file has to hold the same framed block that was returned, not just the bare code.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(copy), {}), block);
}

TEST(GetBinaryBlock, ACopyThatCannotBeWrittenRaises)
{
    vxtest::TTempDir runtime;
    vxtest::TScopedEnv env("XDG_RUNTIME_DIR", runtime.Str());
    // A directory with the name of the file makes it impossible to open that name for writing.
    std::filesystem::create_directories(runtime / "veltrix" / "BinBlock.Plov");
    std::filesystem::permissions(runtime / "veltrix", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    CGraphicProgram program;
    const std::uint8_t code[] = {0x01};
    program.SetBinaryProgram(code, 1, 0);
    std::uint16_t info = 0;
    // The failed copy is raised to the caller instead of being passed over, although the block
    // itself needs no file.
    EXPECT_THROW(program.GetBinaryBlock(info), vx::Exception);
}

} // namespace
