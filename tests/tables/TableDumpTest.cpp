// The JSON lines of the table dump tool.
#include "TableDump.h"
#include "params/LampImageList.h"
#include "tables/Dul75Rows.h"
#include "tables/FamilyTables.h"
#include "tables/SmallServoTable.h"
#include "tables/TableCells.h"
#include "tables/Vox400Rows.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vx {
namespace {

// One row mixes whole numbers, reals, texts, a reference and gaps. Columns 3, 5, 7, 11 and 12 are
// Empty and get no entry, so the column number that opens each entry is what places the others.
TEST(TableDump, RowListsOnlyTheCellsThatAreNotEmpty)
{
    // 0.5 fills Real and leaves Int at 0, while a whole number such as 6 fills both. RealOnly(1.0)
    // keeps a whole value out of Int, so column 10 prints 0 and then 1.
    constexpr InitParamRow row = MakeRow(ccEdit, 0xFFEF, "Acc \"fast\"", Empty, 6, Empty, "RPM/s\xB2", Empty, 0x20C1,
                                         0.5, RealOnly(1.0), Empty, Empty, TCellRef{&LampImageList});
    // The single byte B2 in the unit must come out as C2 B2, its UTF-8 form, because JSON text is
    // UTF-8. Hex input turns into decimal: 0xFFEF prints as 65519 and 0x20C1 as 8385.
    EXPECT_EQ(RowJson(0, "page", 4, row),
              "{\"family\": 0, \"list\": \"page\", \"row\": 4, \"cells\": ["
              "[0, \"\", 0, 1, 1, null], [1, \"\", 0, 65519, 65519, null], "
              "[2, \"Acc \\\"fast\\\"\", 0, 0, 0, null], [4, \"\", 0, 6, 6, null], "
              "[6, \"RPM/s\xC2\xB2\", 0, 0, 0, null], [8, \"\", 0, 8385, 8385, null], "
              "[9, \"\", 0, 0, 0.5, null], [10, \"\", 0, 0, 1, null], [13, \"\", 0, 0, 0, \"LampImageList\"]]}");
}

TEST(TableDump, NumbersKeepEveryDigitWithoutExponents)
{
    // Default stream formatting would turn the double -67000000 into -6.7e+07 and cut the
    // fractions to six digits, and the values could not be read back from the dump.
    const InitParamRow row = MakeRow(1, -67000000, 248.3526865641276, 0.009775171065493646, 520.83333333);
    const std::string json = RowJson(0, "page", 0, row);
    for (const char* number : {"-67000000, -67000000", "248.3526865641276", "0.009775171065493646", "520.83333333"})
        EXPECT_NE(json.find(number), std::string::npos) << number << " in " << json;
}

TEST(TableDump, JsonStringsEscapeQuotesBackslashesAndControls)
{
    // Carriage return and line feed have short escapes; control character 1 has none and needs the
    // four-digit form.
    EXPECT_EQ(JsonString("a\"b\\c\r\n\x01"), "\"a\\\"b\\\\c\\r\\n\\u0001\"");
}

TEST(TableDump, UnknownReferenceIsNamedSo)
{
    static const int other = 0;
    // Column 10 points to an object that is not one of the lists the dump can name. It must still
    // show as a reference and not as null, which is what a cell without one prints.
    const InitParamRow row = MakeRow(14, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, TCellRef{&other});
    EXPECT_NE(RowJson(0, "status", 0, row).find("[10, \"\", 0, 0, 0, \"unknown\"]"), std::string::npos);
}

struct TFamilyDump {
    int Family;
    // Both the return value of DumpParamLists and the number of lines it writes; 369 for family 14
    // is 327 page rows, 39 status rows and 3 test rows.
    int Rows;
    std::string LastLine;
    std::string StatusLine;  // the start of a status row's line
};

TEST(TableDump, EachFamilyGivesAllItsRows)
{
    // LastLine is row 2 of the test list, which fixes that this list is written last. A StatusLine
    // that ends in a line feed fixes its line to the end, a shorter one only the start. The degree
    // sign is split from the C after it because C is a hex digit and would be read into the
    // escape.
    const TFamilyDump dumps[] = {
        {0, 199, RowJson(0, "test", 2, SmallServo::ParamTestList[2]),
         "{\"family\": 0, \"list\": \"status\", \"row\": 25, "},
        {1, 183, RowJson(1, "test", 2, Dul75::ParamTestList[2]),
         "{\"family\": 1, \"list\": \"status\", \"row\": 12, \"cells\": [[0, \"\", 0, 1, 1, null], "
         "[1, \"\", 0, 65535, 65535, null], [2, \"Temperature\", 0, 0, 0, null], [3, \"\", 0, 50917, 50917, null], "
         "[4, \"\", 0, 26, 26, null], [6, \"\xC2\xB0" "C\", 0, 0, 0, null], [7, \"Units\", 0, 0, 0, null], "
         "[8, \"\", 0, 1, 1, null], [11, \"\", 0, 0, 2.27, null]]}\n"},
        {17, 187, RowJson(17, "test", 2, Dul75::ParamTestList[2]),
         "{\"family\": 17, \"list\": \"status\", \"row\": 3, \"cells\": [[0, \"\", 0, 1, 1, null], "
         "[1, \"\", 0, 65535, 65535, null], [2, \"Actual velocity\", 0, 0, 0, null], [3, \"\", 0, 50902, 50902, null], "
         "[4, \"\", 0, 12, 12, null], [6, \"RPM\", 0, 0, 0, null], [8, \"\", 0, 2, 2, null], "
         "[9, \"\", 0, -300000, -300000, null], [10, \"\", 0, 300000, 300000, null], [11, \"\", 0, 0, 0.01, null], "
         "[12, \"\", 0, 2, 2, null], [13, \"\", 0, 2, 2, null]]}\n"},
        {14, 369, RowJson(14, "test", 2, Vox400::ParamTestList[2]),
         "{\"family\": 14, \"list\": \"status\", \"row\": 12, \"cells\": [[0, \"\", 0, 1, 1, null], "
         "[1, \"\", 0, 65535, 65535, null], [2, \"Temperature\", 0, 0, 0, null], [3, \"\", 0, 40011, 40011, null], "
         "[4, \"\", 0, 29, 29, null], [6, \"\xC2\xB0" "C\", 0, 0, 0, null], [7, \"Units\", 0, 0, 0, null], "
         "[8, \"\", 0, 2, 2, null], [9, \"\", 0, -100000, -100000, null], [10, \"\", 0, 100000, 100000, null], "
         "[11, \"\", 0, 0, 0.12210012210012211, null]]}\n"},
        {70, 369, RowJson(70, "test", 2, Vox400::ParamTestList[2]), "{\"family\": 70, \"list\": \"status\", \"row\": 38, "},
        {78, 369, RowJson(78, "test", 2, Vox400::ParamTestList[2]), "{\"family\": 78, \"list\": \"page\", \"row\": 326, "},
        {86, 369, RowJson(86, "test", 2, Vox400::ParamTestList[2]), "{\"family\": 86, \"list\": \"page\", \"row\": 0, "},
        {46, 369, RowJson(46, "test", 2, FamilyParamLists(46)->Test().FirstRow[2]),
         "{\"family\": 46, \"list\": \"status\", \"row\": 14, \"cells\": [[0, \"\", 0, 1, 1, null], "
         "[1, \"\", 0, 65535, 65535, null], [2, \"Bus voltage\", 0, 0, 0, null], [3, \"\", 0, 40013, 40013, null], "
         "[4, \"\", 0, 198, 198, null], [6, \"Volts\", 0, 0, 0, null], [7, \"Units\", 0, 0, 0, null], "
         "[8, \"\", 0, 514, 514, null], [11, \"\", 0, 0, 0.08628691983122364, null], [12, \"\", 0, 1, 1, null]]}\n"},
        {6, 367, RowJson(6, "test", 2, FamilyParamLists(6)->Test().FirstRow[2]),
         "{\"family\": 6, \"list\": \"page\", \"row\": 324, \"cells\": [[0, \"\", 0, 13, 13, null], "
         "[2, \"SERIAL_NUMBER\", 0, 0, 0, null], [4, \"\", 0, 204, 204, null], [6, \"\", 0, 2, 2, null], "
         "[7, \"\", 0, 0, 1, null]]}\n"},
        {94, 367, RowJson(94, "test", 2, FamilyParamLists(94)->Test().FirstRow[2]),
         "{\"family\": 94, \"list\": \"page\", \"row\": 313, \"cells\": [[0, \"\", 0, 13, 13, null], "
         "[2, \"PROG_VERSION\", 0, 0, 0, null]"},
    };
    for (const TFamilyDump& dump : dumps) {
        SCOPED_TRACE("family " + std::to_string(dump.Family));
        std::ostringstream out;
        EXPECT_EQ(DumpParamLists(out, dump.Family, *FamilyParamLists(dump.Family)), dump.Rows);
        std::istringstream lines(out.str());
        std::string line;
        int count = 0;
        std::string last;
        while (std::getline(lines, line)) {
            ++count;
            last = line;
        }
        EXPECT_EQ(count, dump.Rows);
        EXPECT_EQ(last, dump.LastLine);
        // Searched in the whole output and not line by line, because some fragments include the
        // line feed that getline strips.
        EXPECT_NE(out.str().find(dump.StatusLine), std::string::npos);
    }
}

} // namespace
} // namespace vx
