#pragma once
// A list of pictures that a decoder fills when one of them is first asked for, so that a
// window that is never shown decodes none of them.
#include <QPixmap>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace vx {

class TLazyPixmaps {
public:
    using TDecoder = std::function<std::vector<QPixmap>()>;

    TLazyPixmaps() = default;
    TLazyPixmaps(std::vector<QPixmap> pictures) : FPictures(std::move(pictures)) {}

    // Drops the pictures held; the decoder gives them at the next use.
    void DecodeWith(TDecoder decoder)
    {
        FPictures.clear();
        FDecoder = std::move(decoder);
    }

    std::size_t size() const { return Pictures().size(); }
    const QPixmap& operator[](std::size_t index) const { return Pictures()[index]; }

private:
    const std::vector<QPixmap>& Pictures() const
    {
        if (FDecoder)
            FPictures = std::exchange(FDecoder, nullptr)();
        return FPictures;
    }

    mutable std::vector<QPixmap> FPictures;
    mutable TDecoder FDecoder;
};

} // namespace vx
