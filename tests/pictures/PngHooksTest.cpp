/*
 * Exercises the data source and the error and warning routines of a libpng read struct without
 * decoding a picture. The fixture binds a real decoder to the hooks, and the tests enter it
 * through small callbacks run behind a jump buffer, so a plain bool tells whether the call came
 * back. Reads advance the position in a shared memory source, while failures leave their text in
 * the shared context. The jump buffer has to be set before a call that can fail, because the error
 * hook leaves through it.
 */
#include "pictures/PngHooks.h"

#include <png.h>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using vx::TPngErrorContext;
using vx::TPngMemorySource;

// Runs call(png, arg) behind the context's jump buffer; false when the hook jumped out. Holds
// nothing with a destructor, like the loader's own decoder function.
bool RunHooked(TPngErrorContext& context, png_structp png, void (*call)(png_structp, void*), void* arg)
{
    // The first pass returns 0 and falls through to the call; a jump from the hook comes back here
    // with a nonzero value. The buffer is valid only while this function is active, so it is set
    // anew for each call.
    if (setjmp(context.Jump) != 0)
        return false;
    call(png, arg);
    return true;
}

struct TRead {
    png_bytep Destination;
    png_size_t Length;
};

void ReadCall(png_structp png, void* arg)
{
    auto* read = static_cast<TRead*>(arg);
    vx::PNGReadData(png, read->Destination, read->Length);
}

// A decoder bound to the hooks over a stream of 24 bytes, 0 to 23, in a heap block of exactly
// that size, read from byte 8 on as after the signature.
class PngHooksTest : public ::testing::Test {
protected:
    static constexpr std::size_t StreamSize = 24;

    void SetUp() override
    {
        for (std::size_t i = 0; i < StreamSize; ++i)
            Stream[i] = static_cast<std::uint8_t>(i);
        // Leaves 16 bytes to read, with the values 8 to 23.
        Source.Position = Stream.get() + 8;
        Source.End = Stream.get() + StreamSize;
        // The same hook serves as error and as warning routine, which is why a warning also ends
        // the decoding. The decoder keeps the address of Context, so Context must outlive it.
        Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &Context, vx::PNGError, vx::PNGError);
        ASSERT_NE(Png, nullptr);
        png_set_read_fn(Png, &Source, vx::PNGReadData);
    }
    void TearDown() override { png_destroy_read_struct(&Png, nullptr, nullptr); }

    bool Read(std::uint8_t* destination, png_size_t length)
    {
        TRead read{destination, length};
        return RunHooked(Context, Png, ReadCall, &read);
    }

    // The block has no spare bytes, so a memory checker can notice a read past the end.
    std::unique_ptr<std::uint8_t[]> Stream{new std::uint8_t[StreamSize]};
    TPngMemorySource Source;
    TPngErrorContext Context;
    png_structp Png = nullptr;
};

TEST_F(PngHooksTest, ReadsHandOutTheStreamInOrder)
{
    std::uint8_t out[8];
    std::memset(out, 0xEE, sizeof out);
    // A read of no bytes succeeds and moves nothing.
    ASSERT_TRUE(Read(out, 0));
    EXPECT_EQ(Source.Position, Stream.get() + 8);
    EXPECT_EQ(out[0], 0xEE);

    ASSERT_TRUE(Read(out, 8));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(out[i], 8 + i);
    ASSERT_TRUE(Read(out, 4));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], 16 + i);
    // Left over from the read of 8 before it: 8 + 4 = 12.
    EXPECT_EQ(out[4], 12) << "a read copies exactly the bytes asked for";
    EXPECT_EQ(Source.Position, Stream.get() + 20);
}

TEST_F(PngHooksTest, ReadPastTheEndFailsAndCopiesNothing)
{
    std::uint8_t out[16];
    ASSERT_TRUE(Read(out, 12));
    std::memset(out, 0xEE, sizeof out);
    // After 12 bytes the position is 20 and 4 bytes remain, so 5 is one too many.
    EXPECT_FALSE(Read(out, 5));
    EXPECT_STREQ(Context.Message, "PNG Read error: Read beyond the end of the PNG data");
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(Source.Position, Stream.get() + 20);
    // The last 4 bytes are still there to read.
    ASSERT_TRUE(Read(out, 4));
    EXPECT_EQ(out[3], 23);
}

void RaiseError(png_structp png, void* arg)
{
    png_error(png, static_cast<const char*>(arg));
}

void RaiseWarning(png_structp png, void* arg)
{
    png_warning(png, "Ignoring gAMA chunk with gamma=0");
    // Reached only when the warning routine returned.
    *static_cast<bool*>(arg) = true;
}

void RaiseChunkWarning(png_structp png, void* arg)
{
    // libpng puts a chunk name before this text, so the test checks the start and the end part of
    // the message and not the whole.
    png_chunk_warning(png, "CRC error");
    *static_cast<bool*>(arg) = true;
}

void CallHookWithEmptyText(png_structp png, void* arg)
{
    vx::PNGError(png, "");
}

TEST_F(PngHooksTest, ErrorTextIsThePrefixAndTheDecodersTextUnchanged)
{
    char text[] = "Invalid IHDR chunk";
    EXPECT_FALSE(RunHooked(Context, Png, RaiseError, text));
    EXPECT_STREQ(Context.Message, "PNG Read error: Invalid IHDR chunk");

    EXPECT_FALSE(RunHooked(Context, Png, CallHookWithEmptyText, nullptr));
    EXPECT_EQ(std::string(Context.Message), "PNG Read error: ");
}

TEST_F(PngHooksTest, WarningsNeverReturnToTheDecoder)
{
    bool returned = false;
    EXPECT_FALSE(RunHooked(Context, Png, RaiseWarning, &returned));
    EXPECT_FALSE(returned);
    EXPECT_STREQ(Context.Message, "PNG Read error: Ignoring gAMA chunk with gamma=0");

    EXPECT_FALSE(RunHooked(Context, Png, RaiseChunkWarning, &returned));
    EXPECT_FALSE(returned);
    EXPECT_EQ(std::string(Context.Message).rfind("PNG Read error: ", 0), 0u);
    EXPECT_NE(std::string(Context.Message).find(": CRC error"), std::string::npos);
}

} // namespace
