// Damaged streams assembled by hand: each fails with the prefix and the decoder's text, leaves
// the bitmap as the failure's moment says, and the next good load on the same bitmap succeeds.
#include "pictures/PngLoad.h"

#include "platform/Errors.h"

#include "PictureSamples.h"
#include "PngPictureMaker.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vx::TBitmap;
using vx::TPixelFormat;
using vxtest::TPngChunk;

using TBytes = std::vector<std::uint8_t>;
using TChunks = std::vector<TPngChunk>;

constexpr std::uint32_t PictureWidth = 8;
constexpr std::uint32_t PictureHeight = 6;
constexpr vx::TBackgroundTriple Background{10, 20, 30};
// A fade is switched on so that the comparison with the reference also shows whether fading was
// complete when a late failure struck.
constexpr std::int32_t FadeDivisor = 3;
// Marks the pixels before a load; bytes that still hold this value were not written.
constexpr std::uint8_t DamageFillByte = 0x5A;

TBytes GoodStream()
{
    return vxtest::MakePng(vxtest::PatternPicture(PictureWidth, PictureHeight, 6));
}

// Each call builds a new stream, so a case can change its chunks without affecting the others.
TChunks GoodChunks()
{
    return vxtest::SplitPngChunks(GoodStream());
}

void InsertBeforeIdat(TChunks& chunks, const TPngChunk& chunk)
{
    // The chunk goes directly in front of IDAT, so repeated calls keep their order.
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(vxtest::FindPngChunk(chunks, "IDAT")), chunk);
}

TPngChunk Gamma(std::uint32_t value)
{
    // A gAMA chunk holds one four-byte big-endian number, the gamma times 100000; 45455 stands for
    // 1/2.2.
    return vxtest::MakePngChunk("gAMA", vxtest::BigEndian32(value));
}

// Where the failure happens: before any pixel is written, or after the whole picture is in.
enum class TMoment { BeforePixels, AfterPixels };

struct TDamageCase {
    const char* Name;
    // A function rather than ready bytes, so the stream is built when its test runs and not while
    // the table is initialised.
    std::function<TBytes()> Stream;
    const char* Message;
    TMoment Moment;
};

// GoogleTest finds this function by argument lookup and prints the case's name; otherwise it would
// dump the raw bytes of the struct.
void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.Name; }

const TDamageCase DamageCases[] = {
    {"IdatCrcFlipped",
     [] {
         TChunks chunks = GoodChunks();
         TPngChunk& idat = chunks[vxtest::FindPngChunk(chunks, "IDAT")];
         idat.Crc ^= 1;
         // Without KeepCrc the join would write a matching checksum and the damage would
         // disappear.
         idat.KeepCrc = true;
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: IDAT: CRC error", TMoment::BeforePixels},
    {"SecondGammaBeforeIdat",
     [] {
         TChunks chunks = GoodChunks();
         InsertBeforeIdat(chunks, Gamma(45455));
         // The value is valid, so the repetition alone causes the failure.
         InsertBeforeIdat(chunks, Gamma(45455));
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: gAMA: duplicate", TMoment::BeforePixels},
    {"GammaZero",
     [] {
         TChunks chunks = GoodChunks();
         InsertBeforeIdat(chunks, Gamma(0));
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: gAMA: gamma value out of range", TMoment::BeforePixels},
    {"SpareBytesBehindTheCompressedStream",
     [] {
         TChunks chunks = GoodChunks();
         TPngChunk& idat = chunks[vxtest::FindPngChunk(chunks, "IDAT")];
         // KeepCrc stays unset here, so the checksum fits the longer data and the decoder gets as
         // far as noticing the surplus.
         idat.Data.insert(idat.Data.end(), {0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: IDAT: Extra compressed data", TMoment::BeforePixels},
    {"CompressedStreamCutShort",
     [] {
         TChunks chunks = GoodChunks();
         TPngChunk& idat = chunks[vxtest::FindPngChunk(chunks, "IDAT")];
         idat.Data.resize(idat.Data.size() / 2);
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: Not enough image data", TMoment::BeforePixels},
    {"CutInsideTheHeader", [] { TBytes s = GoodStream(); s.resize(20); return s; },
     "PNG Read error: Read beyond the end of the PNG data", TMoment::BeforePixels},
    {"CutInsideIdat",
     [] {
         TBytes s = GoodStream();
         const TChunks chunks = vxtest::SplitPngChunks(s);
         // The 12 bytes are the whole IEND chunk: length, type and CRC without data. Taking off
         // half of IDAT's data size as well moves the end of the stream into IDAT.
         s.resize(s.size() - 12 - chunks[vxtest::FindPngChunk(chunks, "IDAT")].Data.size() / 2);
         return s;
     },
     "PNG Read error: Read beyond the end of the PNG data", TMoment::BeforePixels},
    {"CutInsideIend", [] { TBytes s = GoodStream(); s.resize(s.size() - 2); return s; },
     "PNG Read error: Read beyond the end of the PNG data", TMoment::AfterPixels},
    {"IendCrcFlipped",
     [] {
         TChunks chunks = GoodChunks();
         // IEND comes after the image data, so the picture is already in the bitmap when this
         // checksum fails.
         chunks.back().Crc ^= 0x80000000u;
         chunks.back().KeepCrc = true;
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: IEND: CRC error", TMoment::AfterPixels},
    {"TextWithBadCrcAfterIdat",
     [] {
         TChunks chunks = GoodChunks();
         TPngChunk text = vxtest::MakePngChunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
         text.Crc = 0x12345678;
         text.KeepCrc = true;
         // The position before the last chunk is between IDAT and IEND. Even an optional text
         // chunk with a wrong checksum makes the load fail, though only after the pixels are
         // written.
         chunks.insert(chunks.end() - 1, text);
         return vxtest::JoinPngChunks(chunks);
     },
     "PNG Read error: tEXt: CRC error", TMoment::AfterPixels},
};

class PngDamageTest : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(PngDamageTest, FailsWithTheDecodersTextAndTheNextLoadSucceeds)
{
    const TDamageCase& c = GetParam();
    TBitmap reference;
    // The undamaged picture, loaded with the same background and fade as the damaged one, is the
    // measure for both later comparisons.
    vxtest::LoadExact(GoodStream(), reference, 0, 0, Background, 0, 0, FadeDivisor);
    ASSERT_EQ(reference.Width(), static_cast<int>(PictureWidth));

    TBitmap bitmap = vxtest::FilledBitmap(PictureWidth, PictureHeight, TPixelFormat::pf24bit, DamageFillByte);
    const TBytes untouched = vxtest::PixelBytes(bitmap);
    std::string failure;
    try {
        vxtest::LoadExact(c.Stream(), bitmap, 0, 0, Background, 0, 0, FadeDivisor);
    } catch (const vx::Exception& e) {
        // If nothing is thrown, failure stays empty and the message check below fails.
        failure = e.what();
    }
    EXPECT_EQ(failure, c.Message);
    // There is no halfway state: a failure leaves either the complete, faded picture or the fill
    // bytes exactly as they were.
    EXPECT_EQ(vxtest::PixelBytes(bitmap), c.Moment == TMoment::AfterPixels ? vxtest::PixelBytes(reference) : untouched);

    // The same bitmap is used again on purpose, to show that a failed load leaves nothing behind
    // that disturbs the next.
    vxtest::LoadExact(GoodStream(), bitmap, 0, 0, Background, 0, 0, FadeDivisor);
    EXPECT_EQ(vxtest::PixelBytes(bitmap), vxtest::PixelBytes(reference));
}

INSTANTIATE_TEST_SUITE_P(Streams, PngDamageTest, ::testing::ValuesIn(DamageCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
