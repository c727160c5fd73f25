// The entry checks of a program update package.
#include "web/PackageEntries.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using vx::SPackageEntry;

// Gives a regular file whose mode is known. In this file's entries the second field is true where
// a mode follows and false where the mode is left at 0.
SPackageEntry File(const std::string& name, std::uint64_t size = 10)
{
    return {name, true, S_IFREG | 0644, size};
}

TEST(PackageEntriesTest, APackageOfFilesAndFoldersWithVeltrixUPasses)
{
    // Two entries carry no mode, so the folder "lang/" is told by its closing slash alone. "a..b"
    // has its dots inside a longer part and must not be taken for a parent part.
    const std::vector<SPackageEntry> entries = {
        File("VeltrixU"), File("Updater"), {"lang/", false, 0, 0}, File("lang/QZ_Deutsch.dll"),
        {"notes.txt", false, 0, 5}, {"share/", true, S_IFDIR | 0755, 0}, File("a..b"),
    };
    EXPECT_EQ(vx::CheckPackageEntries(entries), "");
}

TEST(PackageEntriesTest, RefusesTheWholePackageForOneBadEntry)
{
    struct TCase {
        const char* What;
        SPackageEntry Entry;
        std::string Text;
    };
    // The entry's name follows this text directly, so an empty name leaves the sentence ending in
    // its blank.
    const std::string refused = "The update package holds an entry that is not unpacked: ";
    const TCase cases[] = {
        {"parent part", File("../x"), refused + "../x"},
        {"inner parent part", File("a/../../x"), refused + "a/../../x"},
        {"absolute", File("/etc/x"), refused + "/etc/x"},
        {"backslash", File("a\\b"), refused + "a\\b"},
        {"drive", File("C:x"), refused + "C:x"},
        {"empty part", File("a//b"), refused + "a//b"},
        {"dot part", File("./x"), refused + "./x"},
        {"empty name", File(""), refused},
        {"the running program", File("Veltrix"), refused + "Veltrix"},
        {"symbolic link", {"link", true, S_IFLNK | 0777, 4}, refused + "link"},
        {"device", {"dev", true, S_IFCHR | 0600, 0}, refused + "dev"},
        {"fifo", {"fifo", true, S_IFIFO | 0600, 0}, refused + "fifo"},
        {"too large", File("big", vx::MaxPackageUnpackedBytes), "The update package unpacks to more than 512 MiB"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The sound VeltrixU beside the bad entry rules out the complaint about a missing program.
        // Its 10 bytes also push the "too large" case over the limit, since that entry alone
        // equals the limit.
        EXPECT_EQ(vx::CheckPackageEntries({File("VeltrixU"), c.Entry}), c.Text);
    }
}

TEST(PackageEntriesTest, CountsSizesAndNeedsVeltrixU)
{
    // Two halves reach the limit exactly and pass; one byte more is refused.
    const std::uint64_t half = vx::MaxPackageUnpackedBytes / 2;
    EXPECT_EQ(vx::CheckPackageEntries({File("VeltrixU", half), File("b", half)}), "");
    EXPECT_EQ(vx::CheckPackageEntries({File("VeltrixU", half), File("b", half), File("c", 1)}),
              "The update package unpacks to more than 512 MiB");
    // In 64 bits 1 + UINT64_MAX wraps to 0, so a check on the plain sum would let this pass.
    EXPECT_EQ(vx::CheckPackageEntries({File("VeltrixU", 1), File("b", UINT64_MAX)}),
              "The update package unpacks to more than 512 MiB");

    // The entries share the name "x", so repeated names are accepted. Only the count matters here.
    std::vector<SPackageEntry> many(vx::MaxPackageEntries, File("x"));
    many[0] = File("VeltrixU");
    EXPECT_EQ(vx::CheckPackageEntries(many), "");
    many.push_back(File("y"));
    EXPECT_EQ(vx::CheckPackageEntries(many), "The update package holds more than 10000 entries");

    // The program must be a file with exactly this path: neither one in a subfolder nor a folder
    // of that name counts.
    EXPECT_EQ(vx::CheckPackageEntries({File("Updater")}), "The update package holds no VeltrixU");
    EXPECT_EQ(vx::CheckPackageEntries({File("sub/VeltrixU")}), "The update package holds no VeltrixU");
    EXPECT_EQ(vx::CheckPackageEntries({{"VeltrixU/", false, 0, 0}}), "The update package holds no VeltrixU");
}

} // namespace
