// The Ethernet page's address and number fields: their layout and the tests on leaving them.
#include "modules/AddressField.h"

#include <gtest/gtest.h>

namespace {

using vx::TAddressField;

// An address is laid out as four groups of three characters with dots between them, so a group
// always starts at a fixed column. Characters other than digits and dots are dropped, a group that
// is too long keeps its first three digits, and a fifth group is lost: "1234.5.6.7.8" gives "123.
// 5.  6.  7".
TEST(AddressFieldText, DigitsRightAlignedInFourGroups)
{
    struct TCase {
        const char* In;
        const char* Out;
    };
    const TCase cases[] = {
        {"192.168.0.10", "192.168.  0. 10"}, {"0.0.0.0", "  0.  0.  0.  0"},
        {"192.168.  0. 10", "192.168.  0. 10"}, {"000.000.000.000", "000.000.000.000"},
        {"1.2", "  1.  2.   .   "},           {"", "   .   .   .   "},
        {"1234.5.6.7.8", "123.  5.  6.  7"},  {"1a.b.2 .3x", "  1.   .  2.  3"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(vx::AddressFieldText(c.In), c.Out) << c.In;
        // Text that already has the layout must come back unchanged, so a field can be formatted
        // repeatedly without shifting its digits.
        EXPECT_EQ(vx::AddressFieldText(c.Out), c.Out) << c.Out;
    }
}

// Blanks around the number are removed before it is aligned again, so " 12 " fits a width of 3. A
// number that is too long loses its last digits: "1234" becomes "123".
TEST(NumberFieldText, RightAlignedInItsWidth)
{
    EXPECT_EQ(vx::NumberFieldText("1", 5), "    1");
    EXPECT_EQ(vx::NumberFieldText("65535", 5), "65535");
    EXPECT_EQ(vx::NumberFieldText(" 12 ", 3), " 12");
    EXPECT_EQ(vx::NumberFieldText("", 3), "   ");
    EXPECT_EQ(vx::NumberFieldText("1234", 3), "123");
}

TEST(AddressFieldExit, LimitsAndErrors)
{
    const std::string Invalid = "Not a valid IP address.";
    const std::string PowerlinkInvalid = "Not a valid IP address. range: [0-255]:[0-255]:[0-255]:[1-239]";
    // Reset and Error are separate results. A group out of range asks for a reset and gives the
    // range message, while a blank group in a mask or gateway gives a conversion error and no
    // reset.
    struct TCase {
        const char* Text;
        TAddressField Field;
        bool Powerlink;
        bool Reset;
        std::string Error;
    };
    // For a Powerlink IP address the last group must be from 1 to 239, so 239 passes while 240 and
    // 0 fail. Without Powerlink 240 is accepted too. In "999.   .   .   " the blanks are skipped,
    // but 999 still fails.
    const TCase cases[] = {
        {"192.168.  1.240", TAddressField::IpAddress, true, true, PowerlinkInvalid},
        {"192.168.  1.240", TAddressField::IpAddress, false, false, ""},
        {"192.168.  1.  0", TAddressField::IpAddress, true, true, PowerlinkInvalid},
        {"192.168.  1.239", TAddressField::IpAddress, true, false, ""},
        // The Powerlink range holds only for the IP address.
        {"255.255.255.240", TAddressField::SubnetMask, true, false, ""},
        {"255.256.255.  0", TAddressField::SubnetMask, false, true, Invalid},
        {"256.  0.  0.  1", TAddressField::DefaultGateway, false, true, Invalid},
        {"256.  0.  0.  1", TAddressField::IpAddress, false, true, Invalid},
        {"255.   .255.  0", TAddressField::SubnetMask, false, false, "'' is not a valid integer value"},
        {" 10.   .  0.  1", TAddressField::DefaultGateway, false, false, "'' is not a valid integer value"},
        // A blank group in the IP address is passed over, the other groups still count.
        {"192.   .  0. 10", TAddressField::IpAddress, false, false, ""},
        {"   .   .   .   ", TAddressField::IpAddress, true, false, ""},
        {"999.   .   .   ", TAddressField::IpAddress, false, true, Invalid},
        {"000.000.000.000", TAddressField::SubnetMask, false, false, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const vx::TAddressExit exit = vx::AddressFieldExit(c.Text, c.Field, c.Powerlink);
        EXPECT_EQ(exit.Reset, c.Reset);
        EXPECT_EQ(exit.Error, c.Error);
    }
}

} // namespace
