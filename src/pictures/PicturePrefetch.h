#pragma once
// Picture lists decoded on a worker thread ahead of their first use, so that a window's start
// need not wait for them: LoadUseList takes a list decoded ahead, waiting for it if it is still
// being decoded, and decodes it itself when it was not asked ahead or its colour has changed.
#include "pictures/ImageList.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <optional>

namespace vx {

// Loads First .. First + Count - 1 of a row of the uses table, as LoadUseList takes them.
struct TUseListKey {
    int Row = 0;
    std::size_t First = 0;
    std::size_t Count = std::numeric_limits<std::size_t>::max();
    bool operator==(const TUseListKey&) const = default;
};

// Asks for the lists to be decoded ahead, in this order; a list asked and not yet taken is not
// asked again, nor is one that names no loads. The system colours are resolved here, so call it
// on the thread that owns them (the GUI thread).
void PrefetchUseLists(std::initializer_list<TUseListKey> keys);

// The list asked ahead, waited for (a bounded while) if still being decoded, and forgotten; nothing when it was
// not asked, when its colour has changed since it was asked, or when decoding it failed.
std::optional<TImageList> TakePrefetchedUseList(const TUseListKey& key);

} // namespace vx
