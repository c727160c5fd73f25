// The images of the transfer paths, taken from a loaded container's records.
#include "ContainerFixture.h"
#include "link/Crc.h"
#include "update/TransferImage.h"

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The i >> 8 term keeps the 256-byte pages apart. Without it i * 3 would repeat every 256 bytes
// and swapped pages would go unnoticed: byte 0 is seed, byte 256 is seed + 1.
Bytes Pattern(std::size_t size, unsigned seed)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 3 + seed + (i >> 8));
    return data;
}

// The payload of a checked flash block: the data and its CRC, high byte first.
Bytes Checked(Bytes data)
{
    const std::uint16_t crc = vx::Crc16Xmodem(data.data(), static_cast<unsigned>(data.size()));
    data.push_back(static_cast<std::uint8_t>(crc >> 8));
    data.push_back(static_cast<std::uint8_t>(crc));
    return data;
}

TEST_F(ContainerTest, TransferImagesCarryTheirRecordsWholeAndTakeThemFromTheList)
{
    const Bytes flashA = Pattern(1024, 1), flashB = Pattern(1024, 2);
    // One record longer than 4096 bytes, which must be carried whole.
    const Bytes secondA = Pattern(4500, 3), secondB = Pattern(500, 4);
    const vxtest::SHeaderSpec header{.LoaderKind = 7, .Target = 0, .VersionWord = 0x0207, .Description = "Y"};
    ASSERT_EQ(Load(vxtest::TContainerBuilder()
                       .Header(header)
                       .CheckedFlashBlock(0, flashA)
                       .EppBlock(0, secondA)
                       .CheckedFlashBlock(1024, flashB)
                       .EppBlock(4500, secondB)),
              "");
    // The header and four blocks. The two types alternate in the list, so each image has to be
    // gathered from records that are not neighbours.
    ASSERT_EQ(FLoader.FRecords.size(), 5u);

    const auto flash = vx::TakeTransferImage(FLoader, vx::rtFlashBlock, [] { return false; });
    ASSERT_TRUE(flash.has_value());
    // Each block keeps its own CRC inside the image, giving 2 * 1026 = 2052 bytes. The blocks'
    // addresses are not part of it.
    Bytes expected = Checked(flashA);
    const Bytes checkedB = Checked(flashB);
    expected.insert(expected.end(), checkedB.begin(), checkedB.end());
    EXPECT_EQ(*flash, expected);
    EXPECT_EQ(FLoader.FBlocksDone, 2);
    ASSERT_EQ(FLoader.FRecords.size(), 3u);
    // The taken records are gone, and the records of the other type have moved up behind the
    // header at index 0.
    EXPECT_EQ(FLoader.FRecords[1].Type(), vx::rtEppBlock);

    const auto second = vx::TakeTransferImage(FLoader, vx::rtEppBlock, [] { return false; });
    ASSERT_TRUE(second.has_value());
    // These records carry no CRC, so the image is the plain 4500 + 500 bytes.
    expected = secondA;
    expected.insert(expected.end(), secondB.begin(), secondB.end());
    EXPECT_EQ(*second, expected);
    // The count goes on over both calls: two flash blocks and two of this type.
    EXPECT_EQ(FLoader.FBlocksDone, 4);
    EXPECT_EQ(FLoader.FRecords.size(), 1u) << "the header stays";

    // Nothing left of the type: an empty image.
    const auto none = vx::TakeTransferImage(FLoader, vx::rtFlashBlock, [] { return false; });
    // An image without bytes still has a value. No value at all means the call was told to stop,
    // as in the next test.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(ContainerTest, ATransferImageStopsWhenTheLoaderIsToldTo)
{
    const vxtest::SHeaderSpec header{.LoaderKind = 7, .Target = 0, .VersionWord = 0x0207, .Description = "Y"};
    ASSERT_EQ(Load(vxtest::TContainerBuilder().Header(header).CheckedFlashBlock(0, Pattern(256, 1)).CheckedFlashBlock(256, Pattern(256, 2))), "");
    // The first two questions are answered with false and the third with true. By then one record
    // has been taken, so the header and the second flash block remain.
    int asked = 0;
    // Told to stop after the first record.
    const auto image = vx::TakeTransferImage(FLoader, vx::rtFlashBlock, [&] { return ++asked > 2; });
    EXPECT_FALSE(image.has_value());
    EXPECT_EQ(FLoader.FBlocksDone, 1);
    EXPECT_EQ(FLoader.FRecords.size(), 2u);
}

} // namespace
