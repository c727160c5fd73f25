// The release information and the comparison of program versions.
#include "web/ReleaseInfo.h"

#include <gtest/gtest.h>

namespace {

using vx::SReleaseInfo;

TEST(ReleaseInfoTest, VersionsAreComparedAsPairs)
{
    struct TCase {
        const char* What;
        int WebMajor, WebMinorField;
        bool Debug;
        bool Offered;
    };
    // Build 60 and revision 42 make the field 60 * 100 + 42 = 6042, and major 1 adds 256, which
    // gives 6298.
    const int localMinor = vx::MinorField(60, 42);
    ASSERT_EQ(vx::ProgramVersionNumber(1, localMinor), 6298);
    // The last two cases show why the single number will not do: 2.0000 gives 512, less than 6298,
    // yet is offered, while 0.9999 gives 9999 and is not. A debug build is also offered its own
    // version, but not an older one.
    const TCase cases[] = {
        {"next build", 1, 6043, false, true},
        {"the same", 1, 6042, false, false},
        {"the same, debug build", 1, 6042, true, true},
        {"an older one, debug build", 1, 6041, true, false},
        {"a new major whose number is smaller", 2, 0, false, true},
        {"an old major whose number is larger", 0, 9999, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(vx::NewerVersionOffered(1, localMinor, c.Debug, c.WebMajor, c.WebMinorField), c.Offered);
    }
    EXPECT_EQ(vx::ProgramVersionNumber(2, 0), 512);
    EXPECT_EQ(vx::ProgramVersionNumber(1, vx::MinorField(60, 7)), 256 + 6007);
}

TEST(ReleaseInfoTest, ReadsVersionPackageAndNotes)
{
    SReleaseInfo info;
    // The carriage return before the line break must not end up in the package name, and the notes
    // keep their own line breaks.
    ASSERT_TRUE(vx::ParseReleaseInfo("1.6043 VeltrixPKG.zip\r\nline one\nline two", info));
    EXPECT_EQ(info.Major, 1);
    EXPECT_EQ(info.MinorField, 6043);
    EXPECT_EQ(vx::ProgramVersionNumber(info.Major, info.MinorField), 6299);
    EXPECT_EQ(info.PackageName, "VeltrixPKG.zip");
    EXPECT_EQ(info.ReleaseNotes, "line one\nline two");

    // The name is trimmed, so a second blank before it goes too.
    ASSERT_TRUE(vx::ParseReleaseInfo("2.0000  p.ZIP", info));
    EXPECT_EQ(info.PackageName, "p.ZIP");
    EXPECT_EQ(info.Major, 2);
    EXPECT_EQ(info.MinorField, 0);
    // The same info is filled twice, so the notes of the first text must be cleared when the
    // second has none.
    EXPECT_EQ(info.ReleaseNotes, "");
}

TEST(ReleaseInfoTest, AnythingElseIsUnreadable)
{
    // Besides broken forms, the list holds names with a folder or drive part and numbers that are
    // too long: 1234567890 is refused although it would fit in 32 bits.
    const char* texts[] = {
        "",
        "1.6043",
        "1.6043 ",
        "1 6043 p.zip",
        "1.x043 p.zip",
        "-1.6043 p.zip",
        "1.6043\tp.zip",
        " 1.6043 p.zip",
        "1.6043 p.exe",
        "1.6043 .zip",
        "1.6043 ../p.zip",
        "1.6043 dir/p.zip",
        "1.6043 C:p.zip",
        "1.6043 \r\nnotes",
        "1234567890.1 p.zip",
        "1.12345678901 p.zip",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        SReleaseInfo info;
        // The marker shows that a failed parse leaves the caller's record as it was.
        info.PackageName = "kept.zip";
        EXPECT_FALSE(vx::ParseReleaseInfo(text, info));
        EXPECT_EQ(info.PackageName, "kept.zip");
    }
}

} // namespace
