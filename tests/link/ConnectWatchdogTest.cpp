#include "link/ConnectWatchdog.h"

#include <gtest/gtest.h>

namespace {

using vx::TConnectWatchdog;
constexpr std::uint64_t Interval = TConnectWatchdog::IntervalMs;

class ConnectWatchdog : public ::testing::Test {
protected:
    void SetUp() override { TConnectWatchdog::ResetSharedCount(); }

    // One failed connect that blocks: the timer starts at t and fires twice.
    bool BlockedConnect(std::uint64_t t)
    {
        FDog.Start(t);
        return FDog.Poll(t + 2 * Interval);
    }

    TConnectWatchdog FDog;
};

TEST_F(ConnectWatchdog, SixCountedFiringsLoseTheLinkOnce)
{
    // The first firing starts a run; each later one within the gap counts and stops the timer.
    std::uint64_t t = 1000000;
    int losses = 0;
    int lostAt = -1;
    for (int connect = 0; connect < 12; ++connect, t += 2 * Interval) {
        if (BlockedConnect(t)) {
            ++losses;
            if (lostAt < 0)
                lostAt = connect;
        }
        EXPECT_FALSE(FDog.Running()) << "a counted firing stops the timer";
    }
    // Connects 0..5 count 1..6 (the run's first firing of connect 0 only starts it).
    EXPECT_EQ(lostAt, 5);
    EXPECT_EQ(losses, 2);
}

TEST_F(ConnectWatchdog, AGapOfMoreThanFourSecondsStartsTheCountAgain)
{
    std::uint64_t t = 1000000;
    for (int connect = 0; connect < 4; ++connect, t += 2 * Interval)
        EXPECT_FALSE(BlockedConnect(t));
    t += TConnectWatchdog::RunGapMs + 1;  // the run breaks
    int lostAt = -1;
    for (int connect = 0; connect < 8 && lostAt < 0; ++connect, t += 2 * Interval)
        if (BlockedConnect(t))
            lostAt = connect;
    EXPECT_EQ(lostAt, 5);
}

TEST_F(ConnectWatchdog, StoppedBeforeItsFirstFiringCountsNothing)
{
    std::uint64_t t = 1000000;
    for (int connect = 0; connect < 20; ++connect, t += Interval) {
        FDog.Start(t);
        EXPECT_FALSE(FDog.Stop(t + Interval - 1));
    }
    EXPECT_FALSE(FDog.Running());
}

} // namespace
