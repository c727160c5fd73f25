#include "pictures/PictureUseLists.h"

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

void LoadResourcesInto(TImageList& list, const TPictureUse& use, std::span<const TPictureLoad> loads)
{
    TBitmap work(list.Width(), list.Height(), TPixelFormat::pf24bit);
    FillWithColor(work, use.Color);
    for (const TPictureLoad& load : loads)
        for (std::int32_t i = 0; i < load.Count; ++i) {
            PNGLoadResource(work, load.FirstId + i, use.Color, use.Position, load.Gray, 0, load.FadeDivisor);
            list.AddMasked(work, use.Color);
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

TImageList LoadUseList(int row, std::size_t first, std::size_t count)
{
    const TPictureUse& use = PictureUse(row);
    if (first >= use.Loads.size())
        throw std::out_of_range("no such load in picture use " + std::to_string(row));
    const auto loads = use.Loads.subspan(first, std::min(count, use.Loads.size() - first));
    TImageList list(loads.front().Width, loads.front().Height);
    list.BkColor = use.Color;
    if (use.Operation == TPictureOperation::ImageList) {
        for (const TPictureLoad& load : loads)
            PNGLoadImageList(list, load.FirstId, load.Count, use.Color, use.Position, load.Gray);
    } else {
        LoadResourcesInto(list, use, loads);
    }
    return list;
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
