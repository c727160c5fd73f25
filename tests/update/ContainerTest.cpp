/*
 * Builds small firmware containers record by record, loads them and checks what the loader
 * reports: record bytes, counts, header fields, version texts, hardware mask and release notes.
 * TContainerBuilder assembles the records, Load writes them to a new file and reads it into
 * FLoader, and the test then looks at FLoader's fields and getters. Load has to come first, and an
 * empty return means that no TErr was thrown. FLoader lives for a whole test, so a second Load
 * also shows whether the values of the first were replaced.
 */
#include "ContainerFixture.h"

#include "link/Crc.h"

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using vxtest::SHeaderSpec;
using vxtest::TContainerBuilder;

const SHeaderSpec Vox{.LoaderKind = 0, .Target = 0, .VersionWord = 0x0150, .Description = "Vox"};

// Literal bytes pin the layout, so an error made alike in builder and loader cannot cancel out. A
// record is 0xAA 0x55, a 16-bit type, a 32-bit payload length, a 32-bit parameter, the payload and
// a CRC; the CRC has its high byte first, the other numbers their low byte.
TEST_F(ContainerTest, KitRecordsMatchTheFormatByteForByte)
{
    const SHeaderSpec header{.LoaderKind = 6, .Target = 6, .VersionWord = 0x0207, .Description = "FSx", .PayloadLength = 8};
    const Bytes headerBytes = {0xAA, 0x55, 0x01, 0x00, 0x08, 0x00, 0x00, 0x00, 0x06, 0x00, 0x06, 0x00,
                               0x07, 0x02, 0x46, 0x53, 0x78, 0x00, 0x00, 0x00, 0xE8, 0xC2};
    const Bytes eraseBytes = {0xAA, 0x55, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x3E, 0x99};
    const Bytes flashBytes = {0xAA, 0x55, 0x02, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00,
                              0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x9F, 0xE3};
    EXPECT_EQ(TContainerBuilder().Header(header).Bytes(), headerBytes);
    EXPECT_EQ(TContainerBuilder().Erase(5).Bytes(), eraseBytes);
    EXPECT_EQ(TContainerBuilder().FlashBlock(0x1000, {0, 1, 2, 3, 4, 5, 6, 7}).Bytes(), flashBytes);
    // This CRC over a record plus its own stored CRC leaves 0, so one comparison covers the whole
    // record.
    for (const Bytes* record : {&headerBytes, &eraseBytes, &flashBytes})
        EXPECT_EQ(vx::Crc16Xmodem(record->data(), static_cast<unsigned>(record->size())), 0);

    ASSERT_EQ(Load(TContainerBuilder().Header(header).Erase(5).FlashBlock(0x1000, {0, 1, 2, 3, 4, 5, 6, 7})), "");
    EXPECT_EQ(FLoader.FLoaderKind, 6);
    EXPECT_EQ(FLoader.FTarget, 6);
    EXPECT_EQ(FLoader.FVersionWord, 0x0207u);
    EXPECT_EQ(FLoader.FDescription, "FSx");
    EXPECT_EQ(FLoader.FFlashCount, 1);
    ASSERT_EQ(FLoader.FRecords.size(), 3u);
    // Each record is kept without its CRC.
    EXPECT_EQ(FLoader.GetRecord(0)->Bytes, Bytes(headerBytes.begin(), headerBytes.end() - 2));
    EXPECT_EQ(FLoader.GetRecord(1)->Payload()[0], 5);
    EXPECT_EQ(FLoader.GetRecord(2)->Parameter(), 0x1000u);
    EXPECT_EQ(FLoader.GetRecord(3), nullptr);
    EXPECT_EQ(FLoader.GetRecord(-1), nullptr);
}

// The payload carries a CRC of its data, apart from the CRC that ends the record. Nine data bytes
// and two more give length 11, and the inner CRC stays readable at indexes 9 and 10.
TEST_F(ContainerTest, CheckedFlashBlockEndsInTheCrcOfItsData)
{
    ASSERT_EQ(Load(TContainerBuilder().CheckedFlashBlock(0, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39})), "");
    const vx::SFirmwareRecord* block = FLoader.GetRecord(0);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->Length(), 11u);
    // The check value of "123456789" is 0x31C3, high byte first.
    EXPECT_EQ(block->Payload()[9], 0x31);
    EXPECT_EQ(block->Payload()[10], 0xC3);
}

struct SDescriptionCase {
    SHeaderSpec Header;
    std::string Description;
};

// Version words split in three ways. Kinds 6 and 8 use whole bytes: 0x020A is 2 and 10. Of the
// others, 0x0123 splits above its low four bits into 0x12 = 18 and 3, while 0x8085 and 0xA08A
// split above the low six: 0x8A is 2 * 64 + 10, hence 2.10, and bit 13 adds Beta.
TEST_F(ContainerTest, DescriptionNamesTheFirmwareAndItsVersion)
{
    const SDescriptionCase cases[] = {
        {{.LoaderKind = 6, .Target = 6, .VersionWord = 0x0207, .Description = "FSx"}, "FSx Version 2.07"},
        {{.LoaderKind = 6, .Target = 6, .VersionWord = 0x020A, .Description = "FSx"}, "FSx Version 2.10"},
        {{.LoaderKind = 8, .Target = 8, .VersionWord = 0x0109, .Description = "DUL", .PayloadLength = 110}, "DUL Version 1.09"},
        // The 16-bit words of the other kinds in the layout their marker bits choose.
        {{.LoaderKind = 0, .Target = 0, .VersionWord = 0x0123, .Description = "Vox"}, "Vox Version 18.03"},
        {{.LoaderKind = 3, .Target = 3, .VersionWord = 0xA08A, .Description = "FCx"}, "FCx Version 2.10 Beta"},
        {{.LoaderKind = 2, .Target = 0, .VersionWord = 0x8085, .Description = "M-Vox"}, "M-Vox Version 2.05"},
        // The 32-bit words, their family pattern left in.
        {{.LoaderKind = 2, .Target = 0, .VersionWord = 0x00048085, .Description = "Vox1500", .WideVersion = true},
         "Vox1500 Version 2.05"},
        {{.LoaderKind = 7, .Target = 0, .VersionWord = 0x0004A08A, .Description = "Vox1500", .WideVersion = true},
         "Vox1500 Version 2.10 Beta"},
    };
    for (const SDescriptionCase& c : cases) {
        SCOPED_TRACE(c.Description);
        ASSERT_EQ(Load(TContainerBuilder().Header(c.Header)), "");
        EXPECT_EQ(FLoader.GetDescription(), c.Description);
        EXPECT_EQ(FLoader.FVersionWord, c.Header.VersionWord);
        EXPECT_EQ(FLoader.FDescription, c.Header.Description);
    }
}

// Kind 9 is kept as read, but the header's word 0x0207 becomes 0 and its text New gives way to a
// fixed one.
TEST_F(ContainerTest, UnknownKindOrNoHeaderHasNoDescription)
{
    ASSERT_EQ(Load(TContainerBuilder().Header({.LoaderKind = 9, .Target = 0, .VersionWord = 0x0207, .Description = "New"})), "");
    EXPECT_EQ(FLoader.FLoaderKind, 9);
    EXPECT_EQ(FLoader.FDescription, "Type not recognizable");
    EXPECT_EQ(FLoader.FVersionWord, 0u);
    EXPECT_EQ(FLoader.GetDescription(), "No description");

    // Without any header FDescription must be empty, not the text left by the kind 9 load.
    ASSERT_EQ(Load(TContainerBuilder().FlashBlock(0, {1, 2, 3})), "");
    EXPECT_EQ(FLoader.GetDescription(), "No description");
    EXPECT_EQ(FLoader.FDescription, "");
}

// Without a closing NUL the description runs to the end of the header payload and must not read on
// into the next record; with one it stops there, whatever follows.
TEST_F(ContainerTest, DescriptionEndsAtItsNulOrItsRecord)
{
    SHeaderSpec open{.LoaderKind = 0, .Target = 1, .VersionWord = 0x0120, .Description = "Rx", .Terminated = false};
    ASSERT_EQ(Load(TContainerBuilder().Header(open).ReleaseNotes("notes follow")), "");
    EXPECT_EQ(FLoader.FDescription, "Rx");
    EXPECT_EQ(FLoader.GetDescription(), "Rx Version 18.00");

    // The explicit length 7 is needed because a string made from the bare literal would already
    // end at the NUL.
    ASSERT_EQ(Load(TContainerBuilder().Header({.LoaderKind = 0, .Target = 1, .Description = std::string("Rx\0tail", 7)})), "");
    EXPECT_EQ(FLoader.FDescription, "Rx");
}

struct SMaskCase {
    SHeaderSpec Header;
    std::uint32_t Mask;
};

// The mask counts for target 8 but not with a 32-bit version word. 0x0201 has a bit in both bytes,
// so a lost or swapped byte is noticed.
TEST_F(ContainerTest, HardwareMaskOnlyFromLongTarget8Headers)
{
    const SMaskCase cases[] = {
        {{.LoaderKind = 0, .Target = 8, .VersionWord = 0x0150, .Description = "Dul", .HardwareMask = 0x06}, 0x06},
        {{.LoaderKind = 8, .Target = 8, .VersionWord = 0x0150, .Description = "Dul", .PayloadLength = 110, .HardwareMask = 0x0201}, 0x0201},
        {{.LoaderKind = 0, .Target = 7, .VersionWord = 0x0150, .Description = "Kel", .HardwareMask = 0x06}, 0},
        {{.LoaderKind = 7, .Target = 8, .VersionWord = 0x0150, .Description = "Dul", .WideVersion = true, .HardwareMask = 0x06}, 0},
        {{.LoaderKind = 0, .Target = 8, .VersionWord = 0x0150, .Description = "Dul", .PayloadLength = 103}, 0},
    };
    // The cases with a mask run first, so a value left in FHardwareMask would fail the zero case
    // that follows.
    for (const SMaskCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Header.LoaderKind << " target " << c.Header.Target);
        ASSERT_EQ(Load(TContainerBuilder().Header(c.Header)), "");
        EXPECT_EQ(FLoader.FHardwareMask, c.Mask);
    }
}

// The loader's fields follow the last header, while GetDescription uses the first one of a known
// kind. FDescribedHeaderAgrees tells whether the two match.
TEST_F(ContainerTest, LastHeaderRunsWhileTheFirstIsDescribed)
{
    const SHeaderSpec rx{.LoaderKind = 1, .Target = 1, .VersionWord = 0x0120, .Description = "Rx"};
    const SHeaderSpec dmx{.LoaderKind = 3, .Target = 6, .VersionWord = 0x0131, .Description = "FSx"};
    const SHeaderSpec unknown{.LoaderKind = 12, .Target = 1, .VersionWord = 0x0120, .Description = "Rx"};

    ASSERT_EQ(Load(TContainerBuilder().Header(rx).FlashBlock(0, {1, 2}).Header(dmx)), "");
    EXPECT_EQ(FLoader.GetDescription(), "Rx Version 18.00");
    EXPECT_EQ(FLoader.FLoaderKind, 3);
    EXPECT_EQ(FLoader.FTarget, 6);
    EXPECT_EQ(FLoader.FDescription, "FSx");
    EXPECT_FALSE(FLoader.FDescribedHeaderAgrees);

    ASSERT_EQ(Load(TContainerBuilder().Header(rx).FlashBlock(0, {1, 2}).Header(rx)), "");
    EXPECT_TRUE(FLoader.FDescribedHeaderAgrees);

    // An unknown kind is never described, so a last header of that kind never agrees.
    ASSERT_EQ(Load(TContainerBuilder().Header(rx).Header(unknown)), "");
    EXPECT_EQ(FLoader.GetDescription(), "Rx Version 18.00");
    EXPECT_FALSE(FLoader.FDescribedHeaderAgrees);
    // The unknown header is passed over, so Rx is both the described and the last one.
    ASSERT_EQ(Load(TContainerBuilder().Header(unknown).Header(rx)), "");
    EXPECT_EQ(FLoader.GetDescription(), "Rx Version 18.00");
    EXPECT_TRUE(FLoader.FDescribedHeaderAgrees);

    ASSERT_EQ(Load(TContainerBuilder().FlashBlock(0, {1, 2})), "");
    EXPECT_TRUE(FLoader.FDescribedHeaderAgrees);
}

// FindReleaseNotes returns the first notes and can tell missing from empty; GetReleaseNotes
// returns the last and gives an empty string for none.
TEST_F(ContainerTest, ReleaseNotesFirstFoundAndLastRead)
{
    ASSERT_EQ(Load(TContainerBuilder().Header(Vox)), "");
    EXPECT_FALSE(FLoader.FindReleaseNotes().has_value());
    EXPECT_EQ(FLoader.GetReleaseNotes(), "");

    // Length 9 keeps the NUL in the text: notes are not cut there, unlike a header description.
    ASSERT_EQ(Load(TContainerBuilder().ReleaseNotes("first").Header(Vox).ReleaseNotes(std::string("last\0kept", 9))), "");
    ASSERT_TRUE(FLoader.FindReleaseNotes().has_value());
    EXPECT_EQ(*FLoader.FindReleaseNotes(), "first");
    EXPECT_EQ(FLoader.GetReleaseNotes(), std::string("last\0kept", 9));
}

// The run state starts out non-zero, so the zeros checked afterwards can only come from the load.
TEST_F(ContainerTest, LoadCountsRecordsAndClearsTheRunState)
{
    FLoader.FBlocksDone = 7;
    FLoader.FEppDone = 3;
    FLoader.FFixFirstBlock = true;
    FLoader.FFirstBlockFixed = true;
    TContainerBuilder container;
    container.Header({.LoaderKind = 6, .Target = 6, .VersionWord = 0x0207, .Description = "FSx"})
        .FlashBlock(0, {1, 2})
        .FlashBlock(0x100, {3, 4})
        .EppBlock(0, {5})
        .TextPart("a")
        .TextPart("b")
        .TextPart("c")
        .BinaryPart({6})
        .ModuleBlock({7})
        .Erase(1);
    ASSERT_EQ(Load(container), "");
    EXPECT_EQ(FLoader.FRecords.size(), 10u);
    EXPECT_EQ(FLoader.FFlashCount, 2);
    EXPECT_EQ(FLoader.FEppCount, 1);
    EXPECT_EQ(FLoader.FTextPartCount, 3);
    EXPECT_EQ(FLoader.FBinaryPartCount, 1);
    EXPECT_EQ(FLoader.FBlocksDone, 0);
    EXPECT_EQ(FLoader.FEppDone, 0);
    EXPECT_FALSE(FLoader.FFixFirstBlock);
    EXPECT_FALSE(FLoader.FFirstBlockFixed);

    // A second load replaces the records and the header.
    ASSERT_EQ(Load(TContainerBuilder().FlashBlock(0, {1, 2})), "");
    EXPECT_EQ(FLoader.FRecords.size(), 1u);
    EXPECT_EQ(FLoader.FLoaderKind, 0);
    EXPECT_EQ(FLoader.FTarget, 0);
    EXPECT_EQ(FLoader.FFlashCount, 1);
    EXPECT_EQ(FLoader.FTextPartCount, 0);
}

} // namespace
