#include "plov/NameText.h"
#include "plov/PlovVOXParmList.h"
#include "plov/PlovVarTable.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

struct SUpperCase {
    const char* Text;
    const char* Upper;
};

const SUpperCase UpperCases[] = {
    {"abc xyz", "ABC XYZ"},
    {"\xE0\xE9\xF6\xFE", "\xC0\xC9\xD6\xDE"},  // àéöþ
    {"\xFF", "\x9F"},                          // ÿ to Ÿ
    {"\x9A\x9C\x9E", "\x8A\x8C\x8E"},          // š œ ž
    {"\xDF", "\xDF"},                          // ß has no single upper case
    {"\xB5", "\xB5"},                          // µ: its upper case is not in the code page
    {"\x83", "\x83"},                          // ƒ likewise
    {"\xF7", "\xF7"},                          // ÷ is no letter
    {"ABC\xC9", "ABC\xC9"},
};

struct SNormalized {
    const char* Name;
    const char* Normalized;
};

const SNormalized NormalizedCases[] = {
    {"  p soll  ", "P_SOLL"},
    {"\t a b \x01\x1F", "A_B"},
    {"Caf\xE9", "CAF\xC9"},
    // Bytes above 127 are no blanks, though they are negative as signed chars.
    {"\xA0x\xA0", "\xA0X\xA0"},
    {"timer\t1", "TIMER\t1"},
    {"", ""},
    {"   ", ""},
};

void ExpectNamesMapAsTheCodePageSays()
{
    for (const SUpperCase& c : UpperCases)
        EXPECT_EQ(vx::UpperCase1252(c.Text), c.Upper) << c.Text;
    for (const SNormalized& c : NormalizedCases)
        EXPECT_EQ(vx::TPlovVarTable::NormalizeVariableName(c.Name), c.Normalized) << c.Name;
    EXPECT_TRUE(vx::EqualsIgnoringCase("caf\xE9 \xFF", "CAF\xC9 \x9F"));
    EXPECT_FALSE(vx::EqualsIgnoringCase("stra\xDF" "e", "STRASSE"));
    EXPECT_FALSE(vx::EqualsIgnoringCase("ab", "abc"));

    vx::CPlovVOXParmList catalogue;
    catalogue.SetMotorType(0);
    EXPECT_EQ(catalogue.FindByName("\xA0P_SOLL"), 0);
    EXPECT_EQ(catalogue.FindByName("\x01 P_soll\x7F"), 0);
    EXPECT_EQ(catalogue.FindByName("\x01 P_soll\x1F"), 3);
}

TEST(NameText, UpperCasesByTheCodePage)
{
    ExpectNamesMapAsTheCodePageSays();
}

// An 8-bit German locale, built with localedef into a temporary folder, for C and C++ alike.
// Upper-casing by it would keep "ÿ" and change nothing the code page has above 0x7F but
// Latin-1's own letters.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string target = (FDir / "de_DE.ISO-8859-1").string();
        const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + target + "' >/dev/null 2>&1";
        const int rc = std::system(command.c_str());
        ASSERT_TRUE(std::filesystem::is_directory(target))
            << "localedef could not build de_DE.ISO-8859-1 (exit " << rc << "); install the locales package";
        FLocPath.emplace("LOCPATH", FDir.Str());
        FOldC = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.ISO-8859-1"), nullptr) << "setlocale(de_DE.ISO-8859-1) failed";
        FChanged = true;
    }
    void TearDown() override
    {
        if (FChanged)
            std::setlocale(LC_ALL, FOldC.c_str());
    }

    vxtest::TTempDir FDir;
    std::optional<vxtest::TScopedEnv> FLocPath;
    std::string FOldC;
    bool FChanged = false;
};

TEST_F(GermanLocale, NamesMapTheSameUnderIt)
{
    // The locale is in force: its toupper knows "ä" but not "ÿ".
    ASSERT_EQ(std::toupper(0xE4), 0xC4);
    ASSERT_EQ(std::toupper(0xFF), 0xFF);
    ExpectNamesMapAsTheCodePageSays();
}

} // namespace
