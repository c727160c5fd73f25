// The register image: pages read with 'Q', reads answered from what the pages covered.
#include "ComThreadFixture.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;

namespace {

// The tests run a worker thread against a simulated motor and tell from the posted messages and
// the recorded frames whether a read was served from fetched pages or sent as a 'P' frame. Those
// that count frames identify the motor and clear the line record first, because identification
// sends frames of its own. The page job is queued ahead of the reads that rely on it. The
// parameterized cases replace the motor's 'Q' handler to give one malformed page and good ones
// after it, and the last test looks at the queue alone.
std::size_t ReadFrames(const vxsim::TSimLine& line)
{
    return FramesWith(line, 'P');
}

TEST(ComThreadImage, ThreePagesOfWidthTwoAnswerTheReadsBehindThem)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRegister(10, -5);
    session.Motor().SetRegister(191, 0x1234);
    session.Line->ClearRecord();
    const std::size_t before = session.Messages().size();
    // A page carries 128 bytes, which is 64 registers of width two, so three pages cover registers
    // 0 to 191. Register 191 is the last one inside and 192 the first one outside.
    session.Thread->QueueReadRegisterImage(3, 2);
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    session.Thread->QueueReadRegister(255, 191, -1, false, 2);
    session.Thread->QueueReadRegister(255, 192, -1, false, 2);  // beyond the pages: the wire
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 192));
    std::vector<std::intptr_t> progress;
    const auto& all = session.Messages();
    for (std::size_t i = before; i < all.size(); ++i)
        if (Is(all[i], WM_VX_PROGRESS, {}, 163))
            progress.push_back(all[i].WParam);
    // The steps are sixths of the job cut to whole percents: 1/6 gives 16 and 5/6 gives 83. The
    // closing 100 is posted twice.
    EXPECT_EQ(progress, (std::vector<std::intptr_t>{0, 16, 33, 50, 66, 83, 100, 100}));
    EXPECT_EQ(CountOf(all, WM_VX_REGVALUE, 10, -5), 1u);
    EXPECT_EQ(CountOf(all, WM_VX_REGVALUE, 191, 0x1234), 1u);
    EXPECT_EQ(FramesWith(*session.Line, 'Q'), 3u);
    EXPECT_EQ(ReadFrames(*session.Line), 1u);

    // After the end marker reads go to the wire again.
    session.Thread->QueueEndRegisterImage();
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    // The first -5 came from the image, so the wait asks for a second one.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10, -5, 2));
    EXPECT_EQ(ReadFrames(*session.Line), 2u);
}

TEST(ComThreadImage, PagesOfWidthFourServeThirtyTwoBitReads)
{
    TComSession session(6);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRegister(40, 0x12345678);
    session.Line->ClearRecord();
    // At width four a page holds 32 registers, so register 40 lies in the second page, 32 bytes
    // in.
    session.Thread->QueueReadRegisterImage(7, 4);
    session.Thread->QueueReadRegister(255, 40, -1, false, 4);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 40, 0x12345678));
    EXPECT_EQ(FramesWith(*session.Line, 'Q'), 7u);
    EXPECT_EQ(ReadFrames(*session.Line), 0u);
}

// Data goes out low byte first: i / 2 picks the register and i % 2 the byte. With 99 in register
// 10 and a page from 0, byte 20 is 99 and byte 21 is 0. The cast to unsigned comes before the
// shift so that a negative value is split by its bit pattern.
std::vector<std::uint8_t> GoodPage(const vxsim::TSimMotor& m, int first)
{
    vxsim::TSimReplyBuilder reply('R');
    reply.Pair(0).Pair(static_cast<std::uint8_t>(first)).Pair(128);
    for (int i = 0; i < 128; ++i)
        reply.Pair(static_cast<std::uint8_t>(static_cast<std::uint32_t>(m.LockedRegister(first + i / 2)) >> (8 * (i % 2))));
    return reply.EndSync().Take();
}

struct TBadPageCase {
    const char* Name;
    int NamedFirst;  // -1: the one asked for
    int Length;
};

class ComThreadBadPage : public ::testing::TestWithParam<TBadPageCase> {};

// The first reply is wrong: the job fails as a reply failure, stores nothing, and its rerun
// after the reconnect fills the image.
TEST_P(ComThreadBadPage, FailsTheJobWithoutStoringIt)
{
    const auto& c = GetParam();
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The lambda is not mutable and captures by value, so the count lives behind a pointer that
    // copies of the handler share.
    auto calls = std::make_shared<int>(0);
    session.Motor().SetCommandHandler('Q', [calls, c](vxsim::TSimMotor& m, const vxsim::TSimFrame& frame) {
        const int first = frame.Params[1];
        if ((*calls)++ > 0)
            return std::optional(GoodPage(m, first));
        vxsim::TSimReplyBuilder reply('R');
        reply.Pair(0).Pair(static_cast<std::uint8_t>(c.NamedFirst < 0 ? first : c.NamedFirst)).Pair(static_cast<std::uint8_t>(c.Length));
        // If this filler were stored for register 10, the read would give 0x5A5A instead of 99.
        for (int i = 0; i < c.Length; ++i)
            reply.Pair(0x5A);
        return std::optional(reply.EndSync().Take());
    });
    session.Motor().SetRegister(10, 99);
    session.Line->ClearRecord();
    session.Thread->QueueReadRegisterImage(1, 2);
    session.Thread->QueueReadRegister(255, 10, -1, false, 2);
    // The wait takes any value, so that a wrong one fails the next check instead of running into
    // the time-out.
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 10)) << c.Name;
    EXPECT_EQ(CountOf(session.Messages(), WM_VX_REGVALUE, 10, 99), 1u) << c.Name;
    EXPECT_EQ(session.Thread->ErrorCount(), 1) << c.Name;
    EXPECT_EQ(FramesWith(*session.Line, 'Q'), 2u) << c.Name;
    EXPECT_EQ(FramesWith(*session.Line, 'P'), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(Replies, ComThreadBadPage,
                         ::testing::Values(TBadPageCase{"another_first_register", 128, 128},
                                           TBadPageCase{"another_length", -1, 64}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ComThreadImage, RequestsTheImageCannotHoldAreNotQueued)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    // The fifth page would start at 4 * 64 = 256.
    session.Thread->QueueReadRegisterImage(5, 2);  // a first register past 255
    // Nine pages of 128 bytes make 1152.
    session.Thread->QueueReadRegisterImage(9, 4);  // past 1024 bytes
    session.Thread->QueueReadRegisterImage(2, 3);
    EXPECT_TRUE(session.Thread->IsQueueEmpty());
}

} // namespace
