#include "link/Crc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

const auto* CheckInput = reinterpret_cast<const std::uint8_t*>("123456789");

TEST(Crc, CheckValuesOfTheStandardInput)
{
    EXPECT_EQ(vx::Crc16Xmodem(CheckInput, 9), 0x31C3);
    EXPECT_EQ(vx::Crc32(CheckInput, 9), 0xCBF43926u);
}

TEST(Crc, ZeroBytesGiveZero)
{
    EXPECT_EQ(vx::Crc16Xmodem(CheckInput, 0), 0);
    EXPECT_EQ(vx::Crc32(CheckInput, 0), 0u);
}

TEST(Crc, BlockFollowedByItsCrc16HighByteFirstGivesZero)
{
    std::vector<std::uint8_t> block(CheckInput, CheckInput + 9);
    const std::uint16_t crc = vx::Crc16Xmodem(block.data(), 9);
    block.push_back(static_cast<std::uint8_t>(crc >> 8));
    block.push_back(static_cast<std::uint8_t>(crc));
    EXPECT_EQ(vx::Crc16Xmodem(block.data(), static_cast<unsigned>(block.size())), 0);
}

TEST(Crc, ReflectBitsReversesTheLowBitsOnly)
{
    EXPECT_EQ(vx::ReflectBits(0x01, 8), 0x80u);
    EXPECT_EQ(vx::ReflectBits(0x1F3, 8), 0xCFu);  // bit 8 is above the field and dropped
    EXPECT_EQ(vx::ReflectBits(0x04C11DB7, 32), 0xEDB88320u);
    EXPECT_EQ(vx::ReflectBits(0x6, 3), 0x3u);
}

// Each test runs in a process of its own under ctest, so here the table is really built by
// whichever of the threads comes first.
TEST(Crc, FirstUseFromManyThreadsAgrees)
{
    std::vector<std::uint32_t> results(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] { results[i] = vx::Crc32(CheckInput, 9); });
    for (auto& t : threads)
        t.join();
    for (std::uint32_t r : results)
        EXPECT_EQ(r, 0xCBF43926u);
}

} // namespace
