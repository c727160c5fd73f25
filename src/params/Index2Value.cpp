/*
 * Keeps pairs in the order they were added and searches them from the front, so the earliest
 * duplicate wins and the first pair doubles as the answer for a miss.
 */
#include "params/Index2Value.h"

#include "platform/Errors.h"

namespace vx {

// A negative capacity becomes 0, as the cast for reserve would turn it into a huge size.
TIndex2Value::TIndex2Value(int capacity) : FCapacity(capacity < 0 ? 0 : capacity)
{
    FPairs.reserve(static_cast<std::size_t>(FCapacity));
}

void TIndex2Value::Add(int position, int value)
{
    if (Count() >= FCapacity)
        throw TErr(1, "Too many items in a parameter list");
    FPairs.emplace_back(position, value);
}

int TIndex2Value::ValueOf(int position) const
{
    for (const auto& [pos, value] : FPairs)
        if (pos == position)
            return value;
    return FPairs.empty() ? 0 : FPairs.front().second;
}

int TIndex2Value::IndexOf(int value) const
{
    for (const auto& [pos, v] : FPairs)
        if (v == value)
            return pos;
    return FPairs.empty() ? 0 : FPairs.front().first;
}

bool TIndex2Value::HasValue(int value) const
{
    for (const auto& pair : FPairs)
        if (pair.second == value)
            return true;
    return false;
}

void TIndex2Value::Assign(const std::vector<std::pair<int, int>>& pairs)
{
    // The argument must not be this table's own Pairs(), which would be empty before the loop.
    FPairs.clear();
    for (const auto& [pos, value] : pairs)
        Add(pos, value);
}

} // namespace vx
