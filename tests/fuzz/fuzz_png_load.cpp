// PNGLoad on arbitrary bytes, into a bitmap of fixed size so that no header makes a run allocate
// more than the bitmap bounds. A load either succeeds and leaves the bitmap's size, or fails with
// a message; anything else is a fault.
#include "pictures/Bitmap.h"
#include "pictures/PngLoad.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstdlib>

namespace {

struct TOptions {
    std::uint8_t Gray;
    std::uint8_t NoBackground;
    std::int32_t Fade;
};

constexpr TOptions Runs[] = {{0, 0, 0}, {0, 1, -2}, {1, 0, 4}};
constexpr int Side = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const TOptions& o : Runs) {
        vx::TBitmap bitmap(Side, Side, vx::TPixelFormat::pf24bit);
        try {
            vx::PNGLoad({data, size}, bitmap, 0, 0, {200, 100, 50}, o.Gray, o.NoBackground, o.Fade);
        } catch (const vx::Exception& e) {
            if (*e.what() == '\0')
                std::abort();
        }
        if (bitmap.Width() != Side || bitmap.Height() != Side || bitmap.PixelFormat() == vx::TPixelFormat::pfNone)
            std::abort();
    }
    return 0;
}
