#pragma once
// The order in which a setup-file load writes registers: register 2 := 0 (passive) first, the
// loaded registers in ascending order, the start mode (37) last.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace vxtest {

// The writes with the copies dropped that the link sent again at once after a failed exchange
// (it repeats the write at the head of its queue); resent is how many it sent again, and every
// other write must have come once.
template <class TWrite>
std::vector<TWrite> WithoutResends(const std::vector<TWrite>& writes, int resent)
{
    std::vector<TWrite> once;
    for (const TWrite& write : writes)
        if (once.empty() || once.back().Reg != write.Reg || once.back().Value != write.Value)
            once.push_back(write);
    EXPECT_EQ(static_cast<int>(writes.size() - once.size()), resent) << "writes repeated at once";
    return once;
}

// Checks the order of writes (each with Reg and Value) and returns the registers between the
// first and the last write.
template <class TWrite>
std::vector<int> LoadedRegistersInWriteOrder(const std::vector<TWrite>& writes)
{
    if (writes.size() < 3) {
        ADD_FAILURE() << writes.size() << " writes";
        return {};
    }
    EXPECT_EQ(writes.front().Reg, 2);
    EXPECT_EQ(writes.front().Value, 0);
    EXPECT_EQ(writes.back().Reg, 37);
    std::vector<int> middle;
    for (std::size_t i = 1; i + 1 < writes.size(); ++i)
        middle.push_back(writes[i].Reg);
    EXPECT_TRUE(std::is_sorted(middle.begin(), middle.end())) << testing::PrintToString(middle);
    EXPECT_EQ(std::set<int>(middle.begin(), middle.end()).size(), middle.size());
    EXPECT_EQ(std::count(middle.begin(), middle.end(), 37), 0);
    return middle;
}

} // namespace vxtest
