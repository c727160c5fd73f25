/*
 * Loads short hex texts into a TRidaDIDFormat, from a file or from memory, and compares the image
 * bytes, the description, the list text or the exact error. A record is a colon, a byte count, a
 * 16-bit address, a type, the data and a checksum that brings the byte sum to zero modulo 256. So
 * :0201F9000312EF puts 03 and 12 at bytes 505 and 506, which are read back as format number and
 * version. Failures arrive as vx::TErr with code 1, and the line in the message is compared too.
 */
#include "modules/RidaDIDFormat.h"

#include "platform/Errors.h"

#include "FormatFileKit.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vx::TRidaDIDFormat;
using vxtest::HexRecord;

// Loads text written to a file; the error text, or nothing when it loads.
std::optional<std::string> LoadError(const std::string& text, TRidaDIDFormat& format)
{
    vxtest::TTempDir dir;
    vxtest::WriteFile(dir / "format1.rxf", text);
    // Only vx::TErr counts as an expected failure. Another exception type leaves this function and
    // fails the test.
    try {
        format.LoadFromFile((dir / "format1.rxf").string());
        return std::nullopt;
    } catch (const vx::TErr& e) {
        EXPECT_EQ(e.Code, 1);
        return e.Message;
    }
}

// The range is half open, so from equal to to, as in (0, 0), demands that the whole image is zero.
// It catches data that landed at a wrong address as well as data written past its count.
bool ImageIsZeroExcept(const TRidaDIDFormat& format, std::size_t from, std::size_t to)
{
    for (std::size_t i = 0; i < TRidaDIDFormat::ImageSize; ++i)
        if ((i < from || i >= to) && format.Image()[i] != 0)
            return false;
    return true;
}

// Values start at 1 so that they differ from the zeroed image. n must stay at or below 255: byte
// 255 would wrap to 0 and look like an untouched one.
std::vector<std::uint8_t> Counting(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    return bytes;
}

TEST(RidaDIDFormat, ReadsRecordsAndRefusesDamagedOnes)
{
    using TCheck = std::function<void(const TRidaDIDFormat&)>;
    // Error is the exact message, or nullopt for a text that must load. Check runs on the loaded
    // format and stays an empty function in the failing cases.
    struct Case {
        const char* Name;
        std::string Text;
        std::optional<std::string> Error;
        TCheck Check;
    };
    const TCheck format3Ver12 = [](const TRidaDIDFormat& f) {
        EXPECT_EQ(f.GetFormatNumber(), 3);
        EXPECT_EQ(f.GetVersion(), 0x12);
        EXPECT_EQ(f.ListText(), "Format 3(Ver 1.2)");
        EXPECT_TRUE(ImageIsZeroExcept(f, 505, 507));
    };
    const TCheck bytes123 = [](const TRidaDIDFormat& f) {
        EXPECT_EQ(f.Image()[0], 1);
        EXPECT_EQ(f.Image()[1], 2);
        EXPECT_EQ(f.Image()[2], 3);
        EXPECT_TRUE(ImageIsZeroExcept(f, 0, 3));
    };
    // The counts 0x80 and 0xFF have the top bit set and would turn negative if read as signed.
    // 0x101 plus 0xFF bytes ends exactly at 0x200 and loads, while two bytes at 0x1FF overflow by
    // one. Type 41 is printed as the character A, and its checksum BF is right, so the type alone
    // is refused. Within a comment, later semicolons and colons are plain text.
    const Case cases[] = {
        {"format and version", ":0201F9000312EF\r\n", std::nullopt, format3Ver12},
        {"lower-case digits", ":0201f9000312ef\r\n", std::nullopt, format3Ver12},
        {"data at bytes 0 to 2", ":03000000010203F7", std::nullopt, bytes123},
        {"end of data, then more", ":00000001FF\r\n:03000000010203F7\r\n", std::nullopt, bytes123},
        {"text between records", "header\r\n:03000000010203F7 tail\n\r\n", std::nullopt, bytes123},
        {"count 0x80", HexRecord(0x100, 0, Counting(0x80)), std::nullopt,
            [](const TRidaDIDFormat& f) {
                EXPECT_EQ(f.Image()[0x100], 1);
                EXPECT_EQ(f.Image()[0x17F], 0x80);
                EXPECT_TRUE(ImageIsZeroExcept(f, 0x100, 0x180));
            }},
        {"count 0xFF", HexRecord(0x101, 0, Counting(0xFF)), std::nullopt,
            [](const TRidaDIDFormat& f) {
                EXPECT_EQ(f.Image()[0x1FF], 0xFF);
                EXPECT_TRUE(ImageIsZeroExcept(f, 0x101, 0x200));
            }},
        {"comments only", ";First line\r\n; two ;:  \r\n\r\n;", std::nullopt,
            [](const TRidaDIDFormat& f) {
                EXPECT_EQ(f.Description(), "First line\r\n two ;:  \r\n\r\n");
                EXPECT_TRUE(ImageIsZeroExcept(f, 0, 0));
                EXPECT_EQ(f.ListText(), "Format 0(Ver 0.0)");
            }},
        {"empty file", "", std::nullopt, [](const TRidaDIDFormat& f) { EXPECT_EQ(f.Description(), ""); }},
        {"overflow although the first byte fits", ":0201FF000102FB", "Buffer overflow loading hexfile", {}},
        {"overflow of a long record", HexRecord(0x1F0, 0, Counting(0x80)), "Buffer overflow loading hexfile", {}},
        {"wrong checksum on line 3", ";Format 3\r\n:00000001FF\r\n:0201F9000312EE\r\n",
            "Checksum error in hexfile in Line 3", {}},
        {"G in a record on line 2", ";c\r\n:0201F9000G12EF\r\n", "Error in Line 2", {}},
        {"unknown type", ":00000041BF", "Unknown hex record type (A) in line1", {}},
        {"unknown type on line 4", "\r\r\r:00000002FE", "Unknown hex record type (\x02) in line4", {}},
        // Only CRs count lines.
        {"lines of LF only", "\n\n:0G", "Error in Line 1", {}},
        {"cut in the data", ":0201F90003", "Error in Line 1", {}},
        {"cut after the colon", ";a\r\n;b\r\n:", "Error in Line 3", {}},
        {"cut in a digit pair", ":0201F9000312E", "Error in Line 1", {}},
        {"line end inside a record", ":0201F900\r\n0312EF", "Error in Line 1", {}},
    };
    for (const Case& c : cases) {
        // A fresh format for each case, so no bytes are left over from the one before.
        TRidaDIDFormat format;
        EXPECT_EQ(LoadError(c.Text, format), c.Error) << c.Name;
        if (c.Check && !c.Error)
            c.Check(format);
    }
}

TEST(RidaDIDFormat, VersionShowsTheNibblesInDecimal)
{
    TRidaDIDFormat format;
    // 0xAF splits into the nibbles 10 and 15, which gives 10.15. Number 255 would show as -1 if
    // the byte were read as signed.
    ASSERT_EQ(LoadError(vxtest::FormatRecord(255, 0xAF), format), std::nullopt);
    EXPECT_EQ(format.ListText(), "Format 255(Ver 10.15)");
}

TEST(RidaDIDFormat, AFileThatCannotBeReadFailsWithCodeOne)
{
    vxtest::TTempDir dir;
    // A directory with a fitting name exists but has no readable contents, so it must fail in the
    // same way as the missing file.
    std::filesystem::create_directory(dir / "format2.rxf");
    for (const std::string& path : {(dir / "missing.rxf").string(), (dir / "format2.rxf").string()}) {
        TRidaDIDFormat format;
        try {
            format.LoadFromFile(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const vx::TErr& e) {
            EXPECT_EQ(e.Code, 1) << path;
        }
    }
}

// Every prefix is handed over in a buffer of exactly its size, so AddressSanitizer sees any
// read past the end. A cut inside a record fails with that record's line; any other cut loads.
TEST(RidaDIDFormat, EveryPrefixLoadsOrFailsAndNothingIsReadPastTheEnd)
{
    const std::string record1 = ":0201F9000312EF";
    const std::string record2 = ":00000001FF";
    const std::string file = ";Standard format 3\r\n" + record1 + "\r\n" + record2 + "\r\n;end";
    struct Span {
        std::size_t Begin, End;
        int Line;
    };
    const Span records[] = {{file.find(record1), file.find(record1) + record1.size(), 2},
        {file.find(record2), file.find(record2) + record2.size(), 3}};
    for (std::size_t length = 0; length <= file.size(); ++length) {
        auto bytes = std::make_unique<std::uint8_t[]>(length);
        std::copy(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length), bytes.get());
        std::optional<std::string> expected;
        for (const Span& r : records)
            if (length > r.Begin && length < r.End)
                expected = "Error in Line " + std::to_string(r.Line);
        TRidaDIDFormat format;
        try {
            format.LoadFromMemory(bytes.get(), length);
            // Reached only when nothing was thrown, so a cut record that loads is reported here.
            EXPECT_EQ(expected, std::nullopt) << "prefix of " << length << " loaded";
        } catch (const vx::TErr& e) {
            EXPECT_EQ(e.Code, 1) << length;
            EXPECT_EQ(std::optional<std::string>(e.Message), expected) << "prefix of " << length;
        }
    }
}

TEST(RidaDIDFormat, CompareOrdersByNumberThenVersion)
{
    // Builds each operand through the real loader, so the comparison sees number and version as
    // they are read from the image.
    const auto make = [](int number, int version) {
        TRidaDIDFormat format;
        const std::string text = vxtest::FormatRecord(number, version);
        format.LoadFromMemory(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        return format;
    };
    struct Case {
        int NumberA, VersionA, NumberB, VersionB, Expected;
    };
    // The number decides first: 1 with version 0xFF still comes before 2 with version 0. 200
    // against 100 needs an unsigned byte, since 200 as a signed one is -56 and would sort first.
    // The results are compared with exactly -1, 0 and 1.
    const Case cases[] = {
        {1, 0x10, 3, 0x12, -1}, {3, 0x12, 1, 0x10, 1}, {1, 0xFF, 2, 0x00, -1}, {3, 0x12, 3, 0x21, -1},
        {3, 0x21, 3, 0x12, 1}, {3, 0x12, 3, 0x12, 0}, {200, 0x01, 100, 0x02, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vx::CompareRidaDidFormats(make(c.NumberA, c.VersionA), make(c.NumberB, c.VersionB)), c.Expected)
            << c.NumberA << '/' << c.VersionA << " vs " << c.NumberB << '/' << c.VersionB;
}

} // namespace
