// Decodes every load of the windows' picture uses (138 decodes, most of the pixels in the
// motor pictures) through PNGLoadResource, beside libpng's bare decode of the same pictures to
// RGBA. Goal: at most 1.5 times the bare decode, and under 30 ms.
#include "BenchVerdict.h"
#include "pictures/PictureUses.h"
#include "pictures/PngLoadResource.h"

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Flattens the table of picture uses into single loads and times two ways of decoding them, the
// program's loader and libpng's simplified reader. Each entry borrows pointers into the table
// behind PictureUses(), so that table must outlive the list. Both ways walk the same list in the
// same order and add up the pixels they handle, which main prints beside the times.
struct TLoad {
    const vx::TPictureUse* Use;
    const vx::TPictureLoad* Load;
    std::int32_t Id;
};

std::vector<TLoad> AllLoads()
{
    std::vector<TLoad> loads;
    // A load covers Count consecutive ids: a FirstId of 10 with a Count of 3 gives 10, 11 and 12,
    // and a Count of 0 gives none.
    for (const auto& use : vx::PictureUses())
        for (const auto& load : use.Loads)
            for (std::int32_t id = load.FirstId; id < load.FirstId + load.Count; ++id)
                loads.push_back({&use, &load, id});
    return loads;
}

void LoadAll(const std::vector<TLoad>& loads, std::size_t& pixels)
{
    for (const TLoad& l : loads) {
        // A new bitmap for each load, so no size or pixels carry over. A load with a width starts
        // from a 24-bit bitmap of its size; the others hand over an empty one.
        vx::TBitmap bitmap;
        if (l.Load->Width != 0)
            bitmap = vx::TBitmap(l.Load->Width, l.Load->Height, vx::TPixelFormat::pf24bit);
        vx::PNGLoadResource(bitmap, l.Id, l.Use->Color, l.Use->Position, l.Load->Gray, 0, l.Load->FadeDivisor);
        pixels += static_cast<std::size_t>(bitmap.Width()) * bitmap.Height();
    }
}

// libpng's simplified reader, straight to 8-bit RGBA.
void BareDecodeAll(const std::vector<TLoad>& loads, std::vector<std::uint8_t>& buffer, std::size_t& pictured)
{
    for (const TLoad& l : loads) {
        // The id must exist among the program's pictures, since the result is dereferenced at
        // once.
        const auto bytes = *vx::ProgramPictures().Find(static_cast<std::uint16_t>(l.Id));
        png_image image;
        // libpng needs the structure zeroed and its version set before the read begins.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            std::abort();
        // Beginning the read filled in the picture's own format; this replaces it with four bytes
        // a pixel. It must come before PNG_IMAGE_SIZE, which depends on the format: 10 x 20 pixels
        // then take 800 bytes.
        image.format = PNG_FORMAT_RGBA;
        buffer.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
            std::abort();
        pictured += static_cast<std::size_t>(image.width) * image.height;
    }
}

template <typename F>
double BestMilliseconds(F&& run)
{
    // The shortest round counts, because interruptions only make a round longer. The start value
    // is far above any real round.
    double best = 1e9;
    for (int round = 0; round < 30; ++round) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main()
{
    const auto loads = AllLoads();
    std::size_t pixels = 0;
    const double loader = BestMilliseconds([&] {
        // LoadAll adds to the count, so without this reset the total would be that of all 30
        // rounds.
        pixels = 0;
        LoadAll(loads, pixels);
    });
    std::vector<std::uint8_t> buffer;
    std::size_t pictured = 0;
    const double bare = BestMilliseconds([&] {
        pictured = 0;
        BareDecodeAll(loads, buffer, pictured);
    });
    std::printf("picture uses: %zu decodes of %zu picture pixels into %zu target pixels\n", loads.size(), pictured,
                pixels);
    std::printf("PNGLoadResource: %.2f ms\n", loader);
    std::printf("bare libpng decode to RGBA: %.2f ms\n", bare);
    // Both limits must hold: 24 ms against a bare 15 ms is under 30 ms but fails at 1.6 times.
    const bool met = vxbench::PrintVerdict("PNGLoadResource " + vxbench::Format("%.2f ms", loader) + ", " +
                                               vxbench::Format("%.3fx bare libpng", loader / bare),
                                           "under 30 ms and at most 1.5x", loader < 30 && loader / bare <= 1.5);
    return met ? 0 : 1;
}
