#pragma once
// The small table that maps an item's position in a list to the field value it stands for.
#include <utility>
#include <vector>

namespace vx {

class TIndex2Value {
public:
    explicit TIndex2Value(int capacity);

    // Raises TErr code 1 when the table is full; nothing is added then.
    void Add(int position, int value);
    // The value of the first pair at that position; the first pair's value when none matches
    // (0 for an empty table).
    int ValueOf(int position) const;
    // The position of the first pair with that value; the first pair's position when none
    // matches (0 for an empty table).
    int IndexOf(int value) const;
    // True when a pair holds the value.
    bool HasValue(int value) const;

    int Count() const { return static_cast<int>(FPairs.size()); }
    int Capacity() const { return FCapacity; }
    void Clear() { FPairs.clear(); }
    const std::vector<std::pair<int, int>>& Pairs() const { return FPairs; }
    void Assign(const std::vector<std::pair<int, int>>& pairs);

private:
    std::vector<std::pair<int, int>> FPairs;
    int FCapacity;
};

} // namespace vx
