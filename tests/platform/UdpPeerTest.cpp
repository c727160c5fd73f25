/*
 * Sends datagrams between two loopback peers to show that a received one sets the sender that
 * Reply answers, and that a timed-out Receive sets none.
 */
#include "UdpPeer.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The program's side on 127.0.0.1 talks to the motor's side on 127.0.0.2:47100 and back.
TEST(UdpPeer, MotorSideReceivesFromTheProgramAndAnswersIt)
{
    vxtest::TUdpPeer motor;
    // Port 0 lets the system pick a free port, so the sender is compared with Local() below, not
    // with a fixed number.
    vxtest::TUdpPeer program("127.0.0.1", 0);
    const Bytes request{0x01, 0x00, 0xFF, 0x7E};

    ASSERT_TRUE(program.SendTo({"127.0.0.2", 47100}, request));
    const auto received = motor.Receive(5000);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, request);
    ASSERT_TRUE(motor.LastSender().has_value());
    EXPECT_EQ(*motor.LastSender(), program.Local());
    EXPECT_EQ(motor.LastSender()->Host, "127.0.0.1");

    ASSERT_TRUE(motor.Reply({0x06}));
    const auto answer = program.Receive(5000);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Bytes{0x06});
    EXPECT_EQ(*program.LastSender(), (vxtest::TUdpAddress{"127.0.0.2", 47100}));
}

TEST(UdpPeer, ReceiveEndsEmptyAtItsDeadline)
{
    vxtest::TUdpPeer motor;
    EXPECT_FALSE(motor.Receive(50).has_value());
    EXPECT_FALSE(motor.LastSender().has_value());
    // Without a received datagram there is no address to answer, so Reply reports failure.
    EXPECT_FALSE(motor.Reply({0x06}));
}

} // namespace
