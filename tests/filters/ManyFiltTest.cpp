// The filter data file: the size rule against the header, the refused headers, the record of
// an index and the version text.
#include "filters/ManyFilt.h"
#include "platform/Errors.h"

#include "FilterFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

using vx::CManyFilt;
using vxtest::MakeFilterHeader;

// 5 * 5 * 5 * 5 * 1 = 625, with the two zeros counted as one. The header fills the space of one
// more record, so the file has 626 * 128 = 80128 bytes.
const std::array<int, 7> Plain{5, 5, 5, 5, 1, 0, 0};  // 625 records

// Turns a refused load into its message and a successful one into an empty string. The caller
// keeps the file object, so its state after a failure can be checked too.
std::string LoadFailure(const std::vector<std::uint8_t>& bytes, CManyFilt& file)
{
    try {
        file.LoadBytes(bytes, "manyfiltbig.dat");
    } catch (const vx::Exception& error) {
        return error.what();
    }
    return {};
}

TEST(ManyFilt, LoadsOnlyAtTheExactSizeOfItsHeader)
{
    struct TCase {
        const char* What;
        int RecordSize;
        std::array<int, 7> Dims;
        std::size_t Size;
        bool Loads;
    };
    // Several refused rows have a size that agrees with their header, so the size rule alone would
    // pass them: 626 * 64 bytes for 64-byte records, or 128 bytes, a bare header, for a table with
    // an empty dimension.
    const TCase cases[] = {
        {"exact size", 128, Plain, 80128, true},
        {"one byte short", 128, Plain, 80127, false},
        {"one byte over", 128, Plain, 80129, false},
        {"one byte", 128, Plain, 1, false},
        {"header cut short", 128, Plain, 29, false},
        {"records shorter than the upload takes", 64, Plain, 626 * 64, false},
        {"an empty dimension", 128, {5, 5, 0, 5, 1, 0, 0}, 128, false},
        {"a negative dimension", 128, {5, -5, 5, 5, 1, 0, 0}, 128, false},
        {"a negative seventh dimension", 128, {5, 5, 5, 5, 1, 0, -1}, 128, false},
        {"a product past 64 bits", 32767, {32767, 32767, 32767, 32767, 32767, 32767, 32767}, 80128, false},
        {"a product that wraps 32 bits to this size", 128, {32767, 32767, 32767, 4, 1, 1, 1}, 80128, false},
    };
    for (const TCase& c : cases) {
        // A new object for each row, since one that has loaded would not read again.
        CManyFilt file;
        const std::string failure = LoadFailure(MakeFilterHeader(c.RecordSize, c.Dims, c.Size), file);
        EXPECT_EQ(file.Loaded, c.Loads) << c.What;
        EXPECT_EQ(failure, c.Loads ? "" : "Incorrect size of file <manyfiltbig.dat>") << c.What;
        // A refused header must leave nothing behind: no bytes and no dimensions that a later
        // lookup could use.
        if (!c.Loads) {
            EXPECT_TRUE(file.Data.empty()) << c.What;
            EXPECT_EQ(file.Dimensions, CManyFilt::TBlock{}) << c.What;
        }
    }
}

TEST(ManyFilt, ALoadedFileKeepsItsHeaderAndReadsEmptyOuterDimensionsAsOne)
{
    CManyFilt file;
    file.LoadBytes(MakeFilterHeader(128, Plain, 80128), "x");
    EXPECT_EQ(file.RecordSize, 128);
    EXPECT_EQ(file.FileSize, 80128);
    EXPECT_EQ(file.Data.size(), 80128u);
    // Slot 0 is unused and the dimensions stand in slots 1 to 7, as in a selection. The zeros of
    // the sixth and seventh become 1, which keeps the record product from being zero.
    const CManyFilt::TBlock expected{0, 5, 5, 5, 5, 1, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(file.Dimensions, expected);
}

TEST(ManyFilt, AnIndexAddressesItsRecordAndNothingOutsideTheTable)
{
    CManyFilt file;
    file.LoadBytes(MakeFilterHeader(128, Plain, 80128), "x");
    const std::uint8_t* base = file.Data.data();
    EXPECT_EQ(file.RecordAt(CManyFilt::TBlock{}), base + 128);
    // The last part runs fastest: ((1 * 5 + 2) * 5 + 3) * 5 + 4 = 194, plus 1 for the header's
    // place gives 195.
    EXPECT_EQ(file.RecordAt({0, 1, 2, 3, 4}), base + 195 * 128);
    EXPECT_EQ(file.RecordAt({0, 4, 4, 4, 4}), base + 625 * 128);  // the last record
    // Each part is checked against its own dimension. By the sum alone, -1 in the fourth would
    // land on the header and 1 in the seventh on another filter's record.
    for (const CManyFilt::TBlock& outside : {CManyFilt::TBlock{0, 5}, CManyFilt::TBlock{0, 0, 0, 0, -1},
                                             CManyFilt::TBlock{0, 0, 0, 0, 0, 1}, CManyFilt::TBlock{0, 0, 0, 0, 0, 0, 0, 1}})
        EXPECT_EQ(file.RecordAt(outside), nullptr);
}

TEST(ManyFilt, AFailedLoadNamesNoRecordAndALaterLoadTriesAgain)
{
    CManyFilt file;
    EXPECT_FALSE(LoadFailure(MakeFilterHeader(128, Plain, 80127), file).empty());
    EXPECT_EQ(file.RecordAt(CManyFilt::TBlock{}), nullptr);
    EXPECT_EQ(file.VersionText(), "");
    // The failed attempt does not count as loaded, so the same object accepts good bytes
    // afterwards.
    EXPECT_EQ(LoadFailure(MakeFilterHeader(128, Plain, 80128), file), "");
    EXPECT_TRUE(file.Loaded);
}

TEST(ManyFilt, VersionTextAndTheFileOnDisk)
{
    vxtest::TTempDir dir;
    vxtest::TFilterFileShape shape;
    shape.Major = 2;
    shape.Minor = 5;
    vxtest::WriteBytes(dir / "manyfilt.dat", vxtest::MakeFilterFile(shape));
    CManyFilt file;
    file.Load((dir / "manyfilt.dat").string());
    EXPECT_TRUE(file.Loaded);
    EXPECT_EQ(file.VersionText(), "2.5");
    // Loaded once: the file may go away.
    std::filesystem::remove(dir / "manyfilt.dat");
    // A second Load on a loaded object returns without opening the file; otherwise it would throw
    // as the missing one below does.
    EXPECT_NO_THROW(file.Load((dir / "manyfilt.dat").string()));

    CManyFilt missing;
    EXPECT_THROW(missing.Load((dir / "none.dat").string()), vx::Exception);
    EXPECT_FALSE(missing.Loaded);
}

} // namespace
