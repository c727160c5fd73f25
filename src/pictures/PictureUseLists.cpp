/*
 * Turns a row of the uses table into an image list or a bitmap. A list request first tries the
 * list decoded ahead by the prefetch worker and otherwise decodes on the calling thread. Both ways
 * go through DecodeUseList, so the drawing and masking steps are the same.
 */
#include "pictures/PictureUseLists.h"

#include "pictures/PicturePrefetch.h"
#include "pictures/PngLoadImageList.h"
#include "pictures/PngLoadResource.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace vx {

namespace {

TBitmap TargetOf(const TPictureLoad& load)
{
    return load.Width != 0 ? TBitmap(load.Width, load.Height, TPixelFormat::pf24bit) : TBitmap();
}

void LoadResourcesInto(TImageList& list, const TPictureUse& use, TColor color, std::span<const TPictureLoad> loads)
{
    TBitmap work(list.Width(), list.Height(), TPixelFormat::pf24bit);
    FillWithColor(work, color);
    for (const TPictureLoad& load : loads)
        for (std::int32_t i = 0; i < load.Count; ++i) {
            // One bitmap serves all the pictures, since AddMasked stores a copy before the next
            // one is drawn.
            PNGLoadResource(work, load.FirstId + i, color, use.Position, load.Gray, 0, load.FadeDivisor);
            list.AddMasked(work, color);
        }
}


} // namespace

const TPictureUse& PictureUse(int row)
{
    for (const TPictureUse& use : PictureUses())
        if (use.Row == row)
            return use;
    throw std::out_of_range("no picture use in row " + std::to_string(row));
}

std::span<const TPictureLoad> UseListLoads(const TPictureUse& use, std::size_t first, std::size_t count)
{
    if (first >= use.Loads.size())
        throw std::out_of_range("no such load in picture use " + std::to_string(use.Row));
    // Subtracting first avoids the overflow of first + count when count is the default maximum: 3
    // loads with first 1 give min(max, 2) = 2.
    return use.Loads.subspan(first, std::min(count, use.Loads.size() - first));
}

TImageList DecodeUseList(int row, std::size_t first, std::size_t count, TColor color)
{
    const TPictureUse& use = PictureUse(row);
    const auto loads = UseListLoads(use, first, count);
    // The first selected load sets the size: row 9 gives 32 x 32 from load 0 but 32 x 20 from load
    // 2.
    TImageList list(loads.front().Width, loads.front().Height);
    list.BkColor = use.Color;
    if (use.Operation == TPictureOperation::ImageList) {
        for (const TPictureLoad& load : loads)
            PNGLoadImageList(list, load.FirstId, load.Count, color, use.Position, load.Gray);
    } else {
        LoadResourcesInto(list, use, color, loads);
    }
    return list;
}

TImageList LoadUseList(int row, std::size_t first, std::size_t count)
{
    // A bad row or first load must throw here, because the prefetch answers it with nothing
    // instead of an error.
    const TPictureUse& use = PictureUse(row);
    (void)UseListLoads(use, first, count);
    // A decode that failed ahead also gives nothing, so the decode below repeats it and the caller
    // meets the error.
    if (std::optional<TImageList> ahead = TakePrefetchedUseList({row, first, count}))
        return std::move(*ahead);
    return DecodeUseList(row, first, count, use.Color);
}

TBitmap LoadUseBitmap(int row)
{
    const TPictureUse& use = PictureUse(row);
    const TPictureLoad& load = use.Loads.front();
    TBitmap bitmap = TargetOf(load);
    PNGLoadResource(bitmap, load.FirstId, use.Color, use.Position, load.Gray, 0, load.FadeDivisor);
    return bitmap;
}

} // namespace vx
