#pragma once
// Items listed under a hash of their names, each hash's in the order they were added, so that a
// name is compared only with the few items of its hash. Chained buckets in flat arrays: a table
// holds at most a few hundred names, and listing one allocates nothing once the room is reserved.
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace vx {

template <typename T>
class TNameIndex {
public:
    TNameIndex() { Clear(); }
    void Reserve(std::size_t count) { FEntries.reserve(count); }

    // After the items already listed under the hash.
    void Add(std::size_t hash, const T* item)
    {
        int at = FFree;
        if (at >= 0) {
            FFree = Entry(at).Next;
            Entry(at) = SEntry{hash, item, -1};
        } else {
            at = static_cast<int>(FEntries.size());
            FEntries.push_back(SEntry{hash, item, -1});
        }
        int* link = &FHeads[hash % BucketCount];
        while (*link >= 0)
            link = &Entry(*link).Next;
        *link = at;
    }

    void Remove(std::size_t hash, const T* item)
    {
        for (int* link = &FHeads[hash % BucketCount]; *link >= 0; link = &Entry(*link).Next) {
            const int at = *link;
            if (Entry(at).Listed == item) {
                *link = Entry(at).Next;
                Entry(at) = SEntry{0, nullptr, FFree};
                FFree = at;
                return;
            }
        }
    }

    void Clear()
    {
        // Every head -1, in one call: a table is cleared before each load.
        std::memset(FHeads.data(), 0xFF, sizeof FHeads);
        FEntries.clear();
        FFree = -1;
    }

    // The first item listed under the hash for which matches (item) holds; null if none.
    template <typename Matches>
    const T* First(std::size_t hash, Matches matches) const
    {
        for (int at = FHeads[hash % BucketCount]; at >= 0; at = FEntries[static_cast<std::size_t>(at)].Next) {
            const SEntry& entry = FEntries[static_cast<std::size_t>(at)];
            if (entry.Hash == hash && matches(*entry.Listed))
                return entry.Listed;
        }
        return nullptr;
    }

private:
    static constexpr std::size_t BucketCount = 256;
    struct SEntry {
        std::size_t Hash;
        const T* Listed;
        int Next;  // the next entry of the bucket, -1 for none; of a free entry the next free one
    };

    SEntry& Entry(int at) { return FEntries[static_cast<std::size_t>(at)]; }

    std::array<int, BucketCount> FHeads;
    std::vector<SEntry> FEntries;
    int FFree = -1;
};

} // namespace vx
