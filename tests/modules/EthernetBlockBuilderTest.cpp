// The settings block "Apply and save" builds from the Ethernet page.
#include "modules/EthernetBlockBuilder.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Gives entries that build without an error, so each test changes only what it is about. The texts
// are padded as the page's fields show them, which matters because the builder reads the address
// groups at fixed columns.
vx::TEthernetPageEntries Page(int type)
{
    vx::TEthernetPageEntries page;
    page.ModuleType = type;
    page.IpAddress = "192.168.  0. 10";
    page.SubnetMask = "255.255.255.  0";
    page.Gateway = "192.168.  0.  1";
    for (std::size_t k = 0; k < 8; ++k) {
        page.ReadWords[k] = "0 - No Selection";
        page.WriteWords[k] = "0 - No Selection";
    }
    page.ErrorHandlingItem = 0;
    page.PollDivision = "  4";
    page.StationAlias = "   12";
    page.Timeout = "  3";
    return page;
}

// Copies count bytes starting at the given byte offset. The caller must keep the range inside the
// block, as nothing is checked here.
std::vector<std::uint8_t> Bytes(const vx::TEthernetBlock& block, std::size_t at, std::size_t count)
{
    return {block.begin() + static_cast<long>(at), block.begin() + static_cast<long>(at + count)};
}

TEST(EthernetBlockBuilder, PageValuesInTheModulesLayout)
{
    // The reported bytes count up from 1, so a byte that was kept can be told from one that was
    // cleared or one moved from elsewhere.
    vx::TEthernetBlock reported{};
    for (std::size_t i = 0; i < reported.size(); ++i)
        reported[i] = static_cast<std::uint8_t>(i + 1);
    vx::TEthernetPageEntries page = Page(52);
    page.ReadWords[0] = "458752 - Module Outputs";
    page.WriteWords[1] = "35 - Error status";
    page.PollDivision = "   ";
    const vx::TEthernetBlock block = vx::BuildEthernetBlock(page, reported);
    // Addresses and words are stored with their highest byte first: 192 is 0xC0 at offset 8, and
    // 458752 = 0x70000 appears at 60 as 00 07 00 00. Each word takes four bytes. The read words
    // start at 60 and the write words 32 bytes later at 92, so WriteWords[1] is at 96.
    EXPECT_EQ(Bytes(block, 8, 4), (std::vector<std::uint8_t>{0xC0, 0xA8, 0x00, 0x0A}));
    EXPECT_EQ(Bytes(block, 12, 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(Bytes(block, 60, 4), (std::vector<std::uint8_t>{0x00, 0x07, 0x00, 0x00}));
    EXPECT_EQ(Bytes(block, 64, 4), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(block, 96, 4), (std::vector<std::uint8_t>{0, 0, 0, 35}));
    // Blanks give 0; the others their number.
    EXPECT_EQ(vx::BlockRegister(block, 8), 0u);
    EXPECT_EQ(vx::BlockRegister(block, 9), 12u);
    EXPECT_EQ(vx::BlockRegister(block, 10), 3u);
    // The module's identity and the registers the page does not set stay as reported.
    EXPECT_EQ(Bytes(block, 0, 8), Bytes(reported, 0, 8));
    EXPECT_EQ(Bytes(block, 24, 4), Bytes(reported, 24, 4));
    EXPECT_EQ(Bytes(block, 40, 20), Bytes(reported, 40, 20));
    EXPECT_EQ(Bytes(block, 124, 12), Bytes(reported, 124, 12));
    // The last twelve bytes are not carried over: they were reported with values other than 0 and
    // must be cleared.
    EXPECT_EQ(Bytes(block, 136, 12), std::vector<std::uint8_t>(12, 0));
}

TEST(EthernetBlockBuilder, OptionFlagsByModuleType)
{
    struct TCase {
        int Type;
        int Item;
        bool Dhcp, PowerBlank, Dsp402, Mirror, Eight, ZekIo;
        std::uint32_t Flags;
    };
    // The same boxes count differently by type. With item 1 and every box ticked, type 56 gives
    // 0x761, type 53 gives 0x349 and type 54 only 0x1. A box that does not apply to a type must
    // leave no bit behind. The items 0 and -1 both leave bit 0 clear, and item 1 sets it.
    const TCase cases[] = {
        {54, 1, false, false, false, false, false, false, 0x1},
        {52, 0, true, false, false, false, false, true, 0x700},
        // Bit 5 follows the mirror box for EtherNet/IP, where the box is hidden.
        {52, -1, false, false, false, true, true, false, 0x60},
        {56, 1, true, true, true, true, true, true, 0x761},
        {53, 1, true, true, true, true, true, true, 0x349},
        {54, 1, true, true, true, true, true, true, 0x1},
        {55, 0, true, true, true, true, true, true, 0x304},
        {55, -1, false, false, false, false, false, false, 0x0},
    };
    for (const TCase& c : cases) {
        vx::TEthernetPageEntries page = Page(c.Type);
        page.ErrorHandlingItem = c.Item;
        page.Dhcp = c.Dhcp;
        page.PowerBlank = c.PowerBlank;
        page.Dsp402 = c.Dsp402;
        page.MirrorRegisters = c.Mirror;
        page.EightWords = c.Eight;
        page.ZekIo = c.ZekIo;
        EXPECT_EQ(vx::EthernetOptionFlags(page), c.Flags) << c.Type;
        // The flags are checked a second time as register 6 of the built block, so a correct value
        // stored in the wrong place is found as well.
        EXPECT_EQ(vx::BlockRegister(vx::BuildEthernetBlock(page, {}), 6), c.Flags) << c.Type;
    }
}

TEST(EthernetBlockBuilder, BadFieldsBuildNothing)
{
    struct TCase {
        int Type;
        // A pointer to a member lets each case name the text field it spoils, and one loop then
        // serves the mask, the address and the gateway.
        std::string vx::TEthernetPageEntries::*Field;
        const char* Text;
        const char* Error;
    };
    const TCase cases[] = {
        {52, &vx::TEthernetPageEntries::SubnetMask, "255.   .255.  0", "'' is not a valid integer value"},
        {52, &vx::TEthernetPageEntries::IpAddress, "192.   .  0. 10", "'' is not a valid integer value"},
        {52, &vx::TEthernetPageEntries::IpAddress, "300.168.  0. 10", "Not a valid IP address."},
        {52, &vx::TEthernetPageEntries::Gateway, "10.0.0.1", "'10.' is not a valid integer value"},
        {54, &vx::TEthernetPageEntries::IpAddress, "192.168.  0.240",
         "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]"},
        {54, &vx::TEthernetPageEntries::IpAddress, "  0.  0.  0.  0",
         "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]"},
    };
    for (const TCase& c : cases) {
        vx::TEthernetPageEntries page = Page(c.Type);
        page.*c.Field = c.Text;
        try {
            vx::BuildEthernetBlock(page, {});
            // Reached only if no exception came, so a block built from a bad field fails the test
            // instead of passing unnoticed.
            ADD_FAILURE() << c.Text << " built a block";
        } catch (const vx::Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.Error) << c.Text;
        }
    }
    vx::TEthernetPageEntries typed = Page(52);
    // A word selector may hold typed text. Without a number and a dash in front it has no register
    // value, so the whole build is given up.
    typed.WriteWords[4] = "Error status";
    EXPECT_THROW(vx::BuildEthernetBlock(typed, {}), vx::Exception);
    // A Powerlink mask takes the whole range.
    vx::TEthernetPageEntries mask = Page(54);
    // The limit of 239 applies to the Powerlink IP address only, so a last group of 240 in the
    // mask must build.
    mask.SubnetMask = "255.255.255.240";
    EXPECT_NO_THROW(vx::BuildEthernetBlock(mask, {}));
}

TEST(EthernetBlockBuilder, SentForEtherCatOrAnAddress)
{
    vx::TEthernetBlock zero{};
    vx::TEthernetBlock address{};
    // Byte 11 is the last one of the IP address at offset 8, so this block holds 0.0.0.1. A check
    // that looked only at the first byte of the address would miss it.
    address[11] = 1;
    for (int type : {52, 54, 55, 56}) {
        EXPECT_FALSE(vx::EthernetBlockIsSent(type, zero)) << type;
        EXPECT_TRUE(vx::EthernetBlockIsSent(type, address)) << type;
    }
    // Type 53 is sent even when the block is all zero, whereas the four types above need an
    // address first.
    EXPECT_TRUE(vx::EthernetBlockIsSent(53, zero));
}

} // namespace
