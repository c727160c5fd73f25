// What the Ethernet page shows of a module's settings block.
#include "modules/EthernetBlockTexts.h"

#include <gtest/gtest.h>

namespace {

// Builds a zeroed block and places the bytes from offset at onwards, so a test states just the
// bytes its text depends on. The bytes must fit behind that offset, as nothing here checks it.
vx::TEthernetBlock BlockWith(std::size_t at, std::initializer_list<std::uint8_t> bytes)
{
    vx::TEthernetBlock block{};
    for (std::uint8_t b : bytes)
        block[at++] = b;
    return block;
}

TEST(EthernetBlockTexts, FirmwareLabelInBothLayouts)
{
    struct TCase {
        std::initializer_list<std::uint8_t> Bytes;
        const char* Label;
        const char* Version;  // after the call, starting from "old"
    };
    // The last two bytes choose the layout. When both are zero, the first two are hex digits with
    // the low byte first: 0x23, 0x01 is 0x123, shown as V1.23, and the version string stays "old".
    // Otherwise the first two are plain numbers and the last two the build, high byte first: 0x0C,
    // 0x22, 0x01, 0x00 is 12.34 with build 256.
    const TCase cases[] = {
        {{0x23, 0x01, 0x00, 0x00}, "FW: V1.23", "old"},
        {{0x02, 0x05, 0x00, 0x11}, "FW: V2.05 Build:17", "2.05"},
        {{0x0C, 0x22, 0x01, 0x00}, "FW: V12.34 Build:256", "12.34"},
        {{0x05, 0x00, 0x00, 0x00}, "FW: V0.05", "old"},
        {{0x34, 0x12, 0x00, 0x00}, "FW: V1.23", "old"},  // 0x1234: four digits
    };
    for (const TCase& c : cases) {
        std::string version = "old";
        EXPECT_EQ(vx::FirmwareLabelText(BlockWith(132, c.Bytes), "FW", "Build", version), c.Label);
        EXPECT_EQ(version, c.Version);
    }
}

TEST(EthernetBlockTexts, HardwareMacSerialAddresses)
{
    EXPECT_EQ(vx::HardwareLabelText(BlockWith(128, {0x23, 0x01, 0, 0}), "HW"), "HW: V1.23");
    EXPECT_EQ(vx::HardwareLabelText(BlockWith(128, {0x10, 0, 0, 0}), "HW"), "HW: V0.10");
    EXPECT_EQ(vx::MacAddressText(BlockWith(2, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55})), "00:11:22:33:44:55");
    EXPECT_EQ(vx::MacAddressText(BlockWith(2, {0xAB, 0xCD, 0xEF, 0x0A, 0xB0, 0xFF})), "AB:CD:EF:0A:B0:FF");
    // Byte 124 is not part of the number.
    EXPECT_EQ(vx::ModuleSerialNumber(BlockWith(124, {0x01, 0x00, 0x30, 0x39})), 12345);
    EXPECT_EQ(vx::DottedAddress(BlockWith(8, {0xC0, 0xA8, 0x00, 0x0A}), 8), "192.168.0.10");
    EXPECT_EQ(vx::DottedAddress(vx::TEthernetBlock{}, 146), "");
    const auto block = BlockWith(32, {0xAA, 0x01, 0x02, 0x03});
    // Register n starts at byte 4n - 4, high byte first, so register 9 is bytes 32 to 35. Register
    // 0 would start before the block and has to read as 0.
    EXPECT_EQ(vx::BlockRegister(block, 9), 0xAA010203u);
    EXPECT_EQ(vx::BlockRegister(block, 35), 0u);
    EXPECT_EQ(vx::BlockRegister(block, 0), 0u);
}

TEST(EthernetBlockTexts, CanOpenBitRates)
{
    const int rates[16] = {1000, 800, 500, 250, 125, 100, 50, 20, 10, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(vx::CanOpenBitRate(i), rates[i]) << i;
}

} // namespace
