// The string-table reader against libraries built by llvm-rc and lld-link, and against every
// truncation and a sweep of corruptions of such a library.
#include "platform/PeStringReader.h"

#include "StringLibraryBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Stream buffer iterators copy the bytes as they are, without skipping whitespace. A file that
// cannot be opened gives an empty vector, which SetUp checks for.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// String resources are stored in blocks of 16, so the ids cover shared, separate and final slots:
// 100 and 110 share the block 96 to 111, 1000 and 1015 fall into neighbouring blocks, and 65535 is
// the last slot of the last block. The texts cover quotes, a line break and characters of two,
// three and four UTF-8 bytes. The literal is split before the "e" because that letter would
// otherwise extend the hex escape.
const std::map<unsigned, std::string> SampleTexts{
    {100, "English"},
    {110, "1.00.000"},
    {1000, "File"},
    {1015, "Filter \"selector\"\\x"},
    {1320, "Line one\nLine two"},
    {2163, "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x94\xA7"},
    {64999, "last id"},
    {65535, "top"},
};

// Builds a fresh library for each test, for the machine named by the parameter, and keeps its
// bytes in memory so that tests can cut or alter them without touching the file.
class PeStringReaderTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(vxtest::BuildStringLibrary(FDll, SampleTexts, error, GetParam())) << error;
        FBytes = ReadAll(FDll);
        ASSERT_FALSE(FBytes.empty());
    }
    vxtest::TTempDir FDir;
    // Initialised from FDir, which must therefore be declared first.
    std::filesystem::path FDll = FDir / "QZ_TEST.dll";
    std::vector<std::uint8_t> FBytes;
};

TEST_P(PeStringReaderTest, ReadsEveryTextByIdAndNothingElse)
{
    vx::TPeStringReader reader;
    ASSERT_TRUE(reader.Open(FDll.string())) << reader.Error();
    EXPECT_EQ(reader.Count(), SampleTexts.size());
    for (const auto& [id, text] : SampleTexts) {
        EXPECT_TRUE(reader.Has(id)) << id;
        EXPECT_EQ(reader.Text(id), text) << id;
    }
    // Apart from 0, these ids lie in blocks that do hold a sample, such as 101 between 100 and
    // 110. The reader must treat their empty slots as missing and not as empty texts.
    for (unsigned missing : {0u, 99u, 101u, 111u, 999u, 1001u, 1016u, 2162u, 65534u})
        EXPECT_FALSE(reader.Has(missing)) << missing;
    EXPECT_EQ(reader.Text(1001), "");
}

TEST_P(PeStringReaderTest, EveryTruncationFailsWithAReason)
{
    // Only a cut in the padding behind the last string ("top", id 65535) may still succeed.
    const std::uint8_t top[] = {'t', 0, 'o', 0, 'p', 0};
    const auto last = std::search(FBytes.begin(), FBytes.end(), std::begin(top), std::end(top));
    ASSERT_NE(last, FBytes.end());
    // Offset just behind the last character of "top" in UTF-16. A shorter file has lost part of a
    // text and must not load.
    const std::size_t end = static_cast<std::size_t>(last - FBytes.begin()) + sizeof top;
    for (std::size_t size = 0; size < FBytes.size(); ++size) {
        vx::TPeStringReader reader;
        const bool ok = reader.Load(FBytes.data(), size);
        if (ok) {
            EXPECT_GE(size, end);
            EXPECT_EQ(reader.Count(), SampleTexts.size()) << size;
            continue;
        }
        EXPECT_FALSE(reader.Error().empty()) << size;
        // A failed load leaves no texts behind, even if the cut comes after some complete ones.
        EXPECT_EQ(reader.Count(), 0u) << size;
    }
}

TEST_P(PeStringReaderTest, CorruptedBytesNeverReadOutsideTheFile)
{
    // Run under the address sanitizer: any stray read shows up as a failure of the program.
    for (std::size_t at = 0; at < FBytes.size(); ++at) {
        for (std::uint8_t value : {std::uint8_t(0x00), std::uint8_t(0x7F), std::uint8_t(0xFF)}) {
            // A fresh copy for each value keeps it to one changed byte at a time.
            std::vector<std::uint8_t> bytes = FBytes;
            bytes[at] = value;
            vx::TPeStringReader reader;
            // Both outcomes are allowed, since a changed byte may hit text or padding and do no
            // harm. A refusal must give its reason, though.
            if (!reader.Load(bytes.data(), bytes.size())) {
                EXPECT_FALSE(reader.Error().empty());
            }
        }
    }
}

// Runs the fixture's tests for both kinds of image, as 32-bit and 64-bit PE files have optional
// headers of different layout and size.
INSTANTIATE_TEST_SUITE_P(Machines, PeStringReaderTest, ::testing::Values("x86", "x64"));

TEST(PeStringReader, RefusesWhatIsNoLibrary)
{
    vxtest::TTempDir dir;
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Reason;
    };
    // 0x40 bytes are just a DOS header. Its field at 0x3C holds the offset of the PE header, here
    // 0xF0 = 240 in a file of 64 bytes.
    std::vector<std::uint8_t> mzOnly(0x40, 0);
    mzOnly[0] = 'M';
    mzOnly[1] = 'Z';
    mzOnly[0x3C] = 0xF0;  // PE header beyond the end
    const std::vector<TCase> cases{
        {"empty", {}, "outside the file"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "no MZ"},
        {"mz only", mzOnly, "outside the file"},
    };
    for (const auto& c : cases) {
        const auto path = dir / (std::string(c.Name) + ".dll");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the reader opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.Bytes.data()),
                                                    static_cast<std::streamsize>(c.Bytes.size()));
        vx::TPeStringReader reader;
        EXPECT_FALSE(reader.Open(path.string())) << c.Name;
        EXPECT_NE(reader.Error().find(c.Reason), std::string::npos) << c.Name << ": " << reader.Error();
    }
    vx::TPeStringReader reader;
    EXPECT_FALSE(reader.Open((dir / "missing.dll").string()));
    EXPECT_NE(reader.Error().find("cannot open"), std::string::npos);
}

TEST(PeStringReader, RefusesAnOversizedFileUnread)
{
    vxtest::TTempDir dir;
    const auto path = dir / "QZ_BIG.dll";
    // The comma expression first creates the file and then yields its path. Growing it by
    // resize_file sets a length one byte above the limit without writing that much data.
    std::filesystem::resize_file((std::ofstream(path), path), vx::TPeStringReader::MaxFileSize + 1);
    vx::TPeStringReader reader;
    EXPECT_FALSE(reader.Open(path.string()));
    EXPECT_NE(reader.Error().find("too large"), std::string::npos) << reader.Error();
}

TEST(PeStringReader, DecodesSurrogatePairsAndReplacesLoneHalves)
{
    // The units are 0xD83D and 0xDD27: 0x10000 + (0x3D << 10) + 0x127 = 0x1F527. The second
    // argument counts 16-bit units, so four bytes are passed as 2.
    const std::uint8_t pair[] = {0x3D, 0xD8, 0x27, 0xDD};  // U+1F527
    EXPECT_EQ(vx::Utf16LeToUtf8(pair, 2), "\xF0\x9F\x94\xA7");
    // A high half followed by "A", then a low half at the end. Each half becomes U+FFFD, and the
    // "A" must not be swallowed as the missing partner.
    const std::uint8_t lone[] = {0x3D, 0xD8, 0x41, 0x00, 0x27, 0xDD};
    EXPECT_EQ(vx::Utf16LeToUtf8(lone, 3), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");
}

} // namespace
