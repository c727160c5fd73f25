// The divider choice's passwords: salted hashes in the settings, the program's own defaults
// when a setting is missing, and the fallback when the expected word is set empty.
#include "filters/FilterPassword.h"
#include "platform/qt/SettingsStore.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

class FilterPasswordTest : public ::testing::Test {
protected:
    vxtest::TTempDir Dir;
    // Must follow Dir, since members are initialised in order and this one takes its path from
    // Dir. It points the settings at the temporary folder, away from the user's own.
    vxtest::TScopedEnv Config{"XDG_CONFIG_HOME", Dir.Str()};
};

TEST_F(FilterPasswordTest, TheProgramsOwnWordsWorkWithoutSettings)
{
    vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
    // A null store and a store without the setting must both lead to the built-in word, so the
    // same checks run for each.
    for (const vx::TSettingsStore* store : {static_cast<const vx::TSettingsStore*>(nullptr), static_cast<const vx::TSettingsStore*>(&settings)}) {
        const std::string expected = vx::ExpectedFilterPassword(store);
        // The word has to match exactly: another case, a trailing blank or no text at all is
        // refused.
        EXPECT_TRUE(vx::FilterPasswordMatches(expected, "AdditionalFilters"));
        EXPECT_FALSE(vx::FilterPasswordMatches(expected, "additionalfilters"));
        EXPECT_FALSE(vx::FilterPasswordMatches(expected, "AdditionalFilters "));
        EXPECT_FALSE(vx::FilterPasswordMatches(expected, ""));
        // Never carried in the clear.
        EXPECT_EQ(expected.find("AdditionalFilters"), std::string::npos);
    }
}

TEST_F(FilterPasswordTest, ASiteWordReplacesTheDefaultAndAnEmptyOneFallsBack)
{
    vx::TSettingsStore settings("Software\\Halvex\\Veltrix");
    settings.WriteText(vx::FilterPasswordSetting, vx::HashFilterPassword("Site-Word-42", "00ff10"));
    std::string expected = vx::ExpectedFilterPassword(&settings);
    EXPECT_TRUE(vx::FilterPasswordMatches(expected, "Site-Word-42"));
    EXPECT_FALSE(vx::FilterPasswordMatches(expected, "AdditionalFilters"));

    // A setting that is present but empty differs from a missing one: it selects the fallback
    // word, not the first default, which is refused here.
    settings.WriteText(vx::FilterPasswordSetting, "");
    expected = vx::ExpectedFilterPassword(&settings);
    EXPECT_TRUE(vx::FilterPasswordMatches(expected, "DIVIDER2600"));
    EXPECT_FALSE(vx::FilterPasswordMatches(expected, "AdditionalFilters"));

    // The first setting is still empty, so the expected word now comes from this second setting,
    // and the built-in fallback stops matching.
    settings.WriteText(vx::FilterPasswordDefaultSetting, vx::HashFilterPassword("OTHER123456", "abcd"));
    EXPECT_TRUE(vx::FilterPasswordMatches(vx::ExpectedFilterPassword(&settings), "OTHER123456"));
    EXPECT_FALSE(vx::FilterPasswordMatches(vx::ExpectedFilterPassword(&settings), "DIVIDER2600"));
    // The file is read back from disk, so the settings must be flushed before the search for clear
    // words means anything.
    ASSERT_TRUE(settings.Flush());
    std::ifstream file(settings.FilePath());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Site-Word-42"), std::string::npos);
    EXPECT_EQ(text.find("OTHER123456"), std::string::npos);
}

TEST(FilterPassword, AValueNotOfTheHashsFormMatchesNoWord)
{
    const std::string good = vx::HashFilterPassword("word", "a1b2");
    // The prefix is 7 characters of "sha256:", 4 of salt and a colon, 12 in all; a SHA-256 digest
    // in hex adds 64.
    EXPECT_EQ(good.substr(0, 12), "sha256:a1b2:");
    EXPECT_EQ(good.size(), 12u + 64u);
    EXPECT_TRUE(vx::FilterPasswordMatches(good, "word"));
    // In turn: no structure, nothing after the prefix, no digest, another algorithm's name, a salt
    // that is not hex, a digest one digit short, and an empty text.
    for (const std::string& bad : {std::string("word"), std::string("sha256:"), std::string("sha256:a1b2"),
                                   "md5:a1b2:" + good.substr(12), "sha256:zz:" + good.substr(12),
                                   good.substr(0, good.size() - 1), std::string("")})
        EXPECT_FALSE(vx::FilterPasswordMatches(bad, "word")) << bad;
}

} // namespace
