// Damaged and odd containers: each gives a record list or one of the loader's error texts.
#include "ContainerFixture.h"

#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using vxtest::SHeaderSpec;
using vxtest::TContainerBuilder;

// The loader gives this text for more than a wrong CRC: a record cut short, a header too short for
// its version word and a payload shorter than its kind needs end in it as well.
constexpr const char* CrcError = "CRC Error in file";

const SHeaderSpec VoxHeader{.LoaderKind = 0, .Target = 0, .VersionWord = 0x0150, .Description = "Vox"};

std::uint32_t HeaderParameter(int kind, int target)
{
    // The kind is in the low half and the target starts at bit 16: kind 5 with target 3 gives
    // 0x00030005.
    return static_cast<std::uint32_t>(kind) | (static_cast<std::uint32_t>(target) << 16);
}

TContainerBuilder HeaderOfKind(int kind, std::size_t length)
{
    TContainerBuilder container;
    // A length of 0 does not ask for an empty header: the cases that pass it get the header
    // accepted and go on to the flash block.
    container.Header({.LoaderKind = kind, .Target = 8, .VersionWord = 0x0105, .Description = "Dul", .PayloadLength = length});
    return container;
}

struct SFailureCase {
    const char* Name;
    std::function<TContainerBuilder()> Container;
    std::string Error;
    // A record with a bad head, payload or CRC is not listed, nor is a header too short for its
    // version word, so the count is of the records before it. An erase or flash block that is
    // whole but too short is listed by the time it is refused, which is why those cases keep 2.
    std::size_t RecordsKept;
};

TEST_F(ContainerTest, DamagedContainersAreRefusedWithoutReadingPastTheFile)
{
    // A record is a head of 12 bytes, the payload and 2 bytes of CRC, 14 besides the payload. In
    // 32 bits 0xFFFFFFF2 + 14 is 0 and 0xFFFFFFF3 + 14 is 1, so a bounds check on the wrapped sum
    // would let these lengths through; two cases hold the loader to refusing them.
    const SFailureCase cases[] = {
        {"second record's CRC wrong", [] { return TContainerBuilder().Header(VoxHeader).FlashBlock(0, {1, 2, 3}).WrongCrc(); }, CrcError, 1},
        {"first record's CRC wrong", [] { return TContainerBuilder().Header(VoxHeader).WrongCrc(); }, CrcError, 0},
        {"head cut short", [] { return TContainerBuilder().Header(VoxHeader).Append({0xAA, 0x55, 0x02, 0x00, 0x08}); }, CrcError, 1},
        {"eleven bytes of a head", [] { return TContainerBuilder().Header(VoxHeader).Append(Bytes(11, 0)); }, CrcError, 1},
        {"CRC cut off", [] { return TContainerBuilder().Header(VoxHeader).FlashBlock(0, {1, 2, 3}).Truncate(2); }, CrcError, 1},
        {"payload cut short", [] { return TContainerBuilder().Header(VoxHeader).FlashBlock(0, {1, 2, 3}).Truncate(4); }, CrcError, 1},
        {"length past the end", [] { return TContainerBuilder().Header(VoxHeader).DeclaredLength(40); }, CrcError, 0},
        {"length wraps 32 bits to 0", [] { return TContainerBuilder().Header(VoxHeader).DeclaredLength(0xFFFFFFF2u); }, CrcError, 0},
        {"length wraps 32 bits to 1", [] { return TContainerBuilder().FlashBlock(0, {1}).DeclaredLength(0xFFFFFFF3u); }, CrcError, 0},
        {"largest length", [] { return TContainerBuilder().Header(VoxHeader).FlashBlock(0, {1}).DeclaredLength(0xFFFFFFFFu); }, CrcError, 1},
        // Headers shorter than their version word.
        {"empty header", [] { return TContainerBuilder().Record(1, HeaderParameter(0, 0), {}); }, CrcError, 0},
        {"one-byte u16 word", [] { return TContainerBuilder().Record(1, HeaderParameter(5, 3), {0x20}); }, CrcError, 0},
        {"three-byte u32 word of kind 7", [] { return TContainerBuilder().Record(1, HeaderParameter(7, 0), {1, 2, 3}); }, CrcError, 0},
        {"kind 2 without M, three bytes", [] { return TContainerBuilder().Record(1, HeaderParameter(2, 0), {1, 2, 'X'}); }, CrcError, 0},
        {"kind 2, two bytes", [] { return TContainerBuilder().Record(1, HeaderParameter(2, 0), {1, 2}); }, CrcError, 0},
        {"kind 2 with M, three bytes", [] { return TContainerBuilder().Record(1, HeaderParameter(2, 0), {5, 1, 'M'}); }, "", 1},
        {"unknown kind, empty header", [] { return TContainerBuilder().Record(1, HeaderParameter(9, 0), {}); }, "", 1},
        // Lengths the loader needs.
        {"erase without its block", [] { return TContainerBuilder().Header(VoxHeader).Record(3, 0, {}); }, CrcError, 2},
        {"kind 0 flash block of 1 byte", [] { return TContainerBuilder().Header(VoxHeader).FlashBlock(0, {1}); }, CrcError, 2},
        {"kind 3 flash block of 0 bytes", [] {
             // Kinds 0, 3, 4 and 5 announce a flash block without its two check bytes, so a
             // payload under 2 bytes would give a length below zero. Kinds 1 and 2 announce the
             // whole payload and accept a single byte.
             return TContainerBuilder().Header({.LoaderKind = 3, .Target = 3, .VersionWord = 0x0101, .Description = "FCx"}).FlashBlock(0, {});
         }, CrcError, 2},
        {"kind 4 flash block of 1 byte", [] { return HeaderOfKind(4, 0).FlashBlock(0, {1}); }, CrcError, 2},
        {"kind 5 flash block of 1 byte", [] { return HeaderOfKind(5, 0).FlashBlock(0, {1}); }, CrcError, 2},
        {"kind 5 flash block of 2 bytes", [] { return HeaderOfKind(5, 0).FlashBlock(0, {1, 2}); }, "", 2},
        {"kind 1 flash block of 1 byte", [] { return HeaderOfKind(1, 0).FlashBlock(0, {1}); }, "", 2},
        {"kind 2 flash block of 1 byte", [] { return HeaderOfKind(2, 0).FlashBlock(0, {1}); }, "", 2},
        {"kind 8 header of 109 bytes", [] { return HeaderOfKind(8, 109); }, CrcError, 1},
        {"kind 8 header of 110 bytes", [] { return HeaderOfKind(8, 110); }, "", 1},
        {"kind 8 after a long kind-0 header", [] { return HeaderOfKind(0, 200).Append(HeaderOfKind(8, 20).Bytes()); }, CrcError, 2},
        // Files that are no container at all.
        {"empty file", [] { return TContainerBuilder(); }, "", 0},
        {"one byte", [] { return TContainerBuilder().Append({0xAA}); }, "", 0},
        {"no AA 55", [] { return TContainerBuilder().Append({0x55, 0xAA}).Append(TContainerBuilder().Header(VoxHeader).Bytes()); }, "", 0},
    };
    for (const SFailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A good container first, so that a refusal shows it replaced the old records.
        ASSERT_EQ(Load(TContainerBuilder().Header({.LoaderKind = 3, .Target = 5, .VersionWord = 9, .Description = "old"}).Erase(1)), "");
        // An empty text means the load went through. That holds for a file without AA 55 at its
        // very start too: it gives no error, just no records.
        EXPECT_EQ(Load(c.Container()), c.Error);
        EXPECT_EQ(FLoader.FRecords.size(), c.RecordsKept);
    }
}

TEST_F(ContainerTest, FileWithoutContainerSyncLeavesTheHeaderCleared)
{
    // The first load gives kind, target, version word and description values of their own, so the
    // zeros and the empty text below show that the second load cleared them.
    ASSERT_EQ(Load(TContainerBuilder().Header({.LoaderKind = 3, .Target = 5, .VersionWord = 9, .Description = "old"})), "");
    EXPECT_EQ(Load(TContainerBuilder().Append({'P', 'K', 3, 4, 0, 0})), "");
    EXPECT_TRUE(FLoader.FRecords.empty());
    EXPECT_EQ(FLoader.FLoaderKind, 0);
    EXPECT_EQ(FLoader.FTarget, 0);
    EXPECT_EQ(FLoader.FVersionWord, 0u);
    EXPECT_EQ(FLoader.FHardwareMask, 0u);
    EXPECT_EQ(FLoader.FDescription, "");
    // The stored text stays empty; GetDescription puts this one in its place.
    EXPECT_EQ(FLoader.GetDescription(), "No description");
}

TEST_F(ContainerTest, MissingFileCannotBeRead)
{
    // The good load comes first to show that a failed read drops the old records as well, instead
    // of leaving them beside the error.
    ASSERT_EQ(Load(TContainerBuilder().Header(VoxHeader)), "");
    EXPECT_EQ(LoadPath((FDir / "missing.vaf").string()), "Error reading the file");
    EXPECT_TRUE(FLoader.FRecords.empty());
}

} // namespace
