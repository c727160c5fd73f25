// The upload's plain part: the packed words, the coefficients with the degree applied, and the
// ordered messages of a large and a small motor's upload.
#include "filters/FilterUpload.h"
#include "platform/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vx::CManyFilt;
using vx::TFilterMessage;
using vx::TFilterRecord;

// Lays typed elements out as the bytes of a filter record, the form the coefficient and plan
// functions take. The elements must not need more bytes than the record has; whatever they don't
// fill stays zero.
template <class T, std::size_t N>
TFilterRecord RecordOf(const std::array<T, N>& elements)
{
    TFilterRecord record{};
    std::memcpy(record.data(), elements.data(), sizeof elements);
    return record;
}

// Selection parts 1 to 7: speed, hardness, damping, feed-forward, model, current filter, divider.
const CManyFilt::TBlock Choice{0, 3, 2, 1, 4, 0, 1, 1};

TEST(FilterUpload, PackedWords)
{
    // Hardness 2 sits at bit 4, speed 3 at bit 7, damping 1 at bit 10 and feed-forward 4 at bit
    // 13, so hardness comes below speed although the selection lists speed first.
    const std::uint32_t common = (2u << 4) | (3u << 7) | (1u << 10) | (4u << 13);
    // The number passed beside the selection is packed in steps of 5: 500 becomes 100 and 1000
    // becomes 200, in the eight bits from bit 16.
    EXPECT_EQ(vx::LargeFilterWord(Choice, 500), 2u | common | (100u << 16) | (1u << 24));
    EXPECT_EQ((vx::LargeFilterWord(Choice, 1000) >> 16) & 0xFF, 200u);
    // The small motor's word differs in its lowest bits, 3 instead of 2, and holds the divided
    // number two bits higher, from bit 18.
    EXPECT_EQ(vx::SmallFilterWord(Choice, 1000), 3u | common | (1u << 16) | (200u << 18));
}

TEST(FilterUpload, TheDegreeScalesTheCoefficientsAndElementZeroKeepsTheSum)
{
    std::array<std::int32_t, 23> large{};
    // Element 0 comes out as 256 minus the scaled elements 1 to 5, so the stored 7 is dropped. At
    // 95 percent 47.5 gives 48 and 9.5 gives 10, hence 256 - (95 + 48 + 19 + 10 + 0) = 84. Element
    // 6 is not scaled.
    large = {7, 100, 50, 20, 10, 0, 123};
    const auto e = vx::LargeCoefficients(RecordOf(large), 95.0);
    EXPECT_EQ((std::vector<std::int32_t>(e.begin(), e.begin() + 7)), (std::vector<std::int32_t>{84, 95, 48, 19, 10, 0, 123}));

    // Values of a damaged file are held at the limits, never wrapped.
    large = {0, 2147483000, 0, 0, 0, 0};
    // Element 1 is limited first and element 0 is worked out from the limited value: 256 -
    // 2147483647 = -2147483391.
    const auto big = vx::LargeCoefficients(RecordOf(large), 105.0);
    EXPECT_EQ(big[1], 2147483647);
    EXPECT_EQ(big[0], -2147483391);
    large = {0, -2147483000, -2147483000, 0, 0, 0};
    // Two elements at the lower limit make element 0 equal to 256 + 2 * 2147483648, so the sum
    // needs more than 32 bits before it is held at the upper limit.
    const auto low = vx::LargeCoefficients(RecordOf(large), 105.0);
    EXPECT_EQ(low[1], -2147483647 - 1);
    EXPECT_EQ(low[0], 2147483647);

    std::array<std::int16_t, 24> small{};
    small = {1, 100, -50, 31000, 9};
    small[23] = 77;
    // Only elements 1 to 3 are scaled for a small motor, and the limits are those of 16 bits:
    // 31000 * 1.1 = 34100 is held at 32767. Elements 4 and 23 pass through as stored.
    const auto s = vx::SmallCoefficients(RecordOf(small), 110.0);
    EXPECT_EQ(s[1], 110);
    EXPECT_EQ(s[2], -55);
    EXPECT_EQ(s[3], 32767);
    EXPECT_EQ(s[0], 256 - (110 - 55 + 32767));
    EXPECT_EQ(s[4], 9);
    EXPECT_EQ(s[23], 77);
}

// Lists the target registers in sending order. The mask is needed because bit 16 of WParam can
// carry a flag beside the register number.
std::vector<int> WrittenRegisters(const std::vector<TFilterMessage>& messages)
{
    std::vector<int> registers;
    for (const TFilterMessage& m : messages)
        if (m.Code == vx::WM_VX_WRITEREGEX)
            registers.push_back(static_cast<int>(m.WParam & 0xFFFF));
    return registers;
}

// Lists the registers that are rewritten for a new divider. They use a message code of their own,
// so they never show up in WrittenRegisters.
std::vector<int> RewrittenRegisters(const std::vector<TFilterMessage>& messages)
{
    std::vector<int> registers;
    for (const TFilterMessage& m : messages)
        if (m.Code == vx::WM_VX_WRITEREG)
            registers.push_back(static_cast<int>(m.WParam));
    return registers;
}

TEST(FilterUpload, ALargeMotorsUploadOnANewDivider)
{
    std::array<std::int32_t, 23> large{};
    large = {0, 100, 50, 20, 10, 0};
    const char* text = "Loading new filter";
    const vx::TUploadPlan plan = vx::PlanLargeUpload(RecordOf(large), Choice, 95.0, 500, 1.0, true, true, 6, text);
    std::vector<int> expected;
    // The 23 elements go to 23 consecutive registers, so element i is message i and the single
    // writes begin at message 23.
    for (int reg = 121; reg <= 143; ++reg)
        expected.push_back(reg);
    for (int reg : {157, 155, 8, 20, 24, 2, 2})
        expected.push_back(reg);
    EXPECT_EQ(WrittenRegisters(plan.Messages), expected);
    EXPECT_EQ(plan.Messages[0], vx::RegisterWrite(121, 84, true));
    EXPECT_EQ(plan.Messages[0].WParam, 121 | 0x10000);
    EXPECT_EQ(plan.Messages[2].LParam, 48);
    // Selection part 7 is an index: 1 stands for divider 2, which goes to register 157 before the
    // filter word goes to 155.
    EXPECT_EQ(plan.Messages[23], vx::RegisterWrite(157, 2, true));
    EXPECT_EQ(plan.Messages[24], vx::RegisterWrite(155, vx::LargeFilterWord(Choice, 500), true));
    EXPECT_EQ(plan.NewDivider, 2);

    std::vector<int> rewritten{5, 40, 11, 65, 66, 67, 68, 69, 70, 71, 72, 6, 32, 73, 74, 75, 76};
    EXPECT_EQ(RewrittenRegisters(plan.Messages), rewritten);
    ASSERT_EQ(plan.Rescales.size(), 17u);
    // The divider goes from 1 to 2, so the factor is 2.0; register 6 takes its square, 4.0.
    EXPECT_EQ(plan.Rescales[0], (std::pair<int, double>{5, 2.0}));
    EXPECT_EQ(plan.Rescales[11], (std::pair<int, double>{6, 4.0}));

    const std::size_t n = plan.Messages.size();
    // The message carries the text's pointer, not a copy, so the text must live until the message
    // has been handled.
    EXPECT_EQ(plan.Messages[n - 3], (TFilterMessage{vx::WM_VX_WRITEPROGRESS, 1, reinterpret_cast<std::intptr_t>(text)}));
    EXPECT_EQ(plan.Messages[n - 2], vx::RegisterWrite(2, 215, false));
    EXPECT_EQ(plan.Messages[n - 1], vx::RegisterWrite(2, 6, false));
}

TEST(FilterUpload, TheScalingChoicesAndAnUnchangedDivider)
{
    const TFilterRecord record{};
    const vx::TUploadPlan noVelocities = vx::PlanLargeUpload(record, Choice, 100, 0, 1.0, false, true, 0, "");
    EXPECT_EQ(RewrittenRegisters(noVelocities.Messages), (std::vector<int>{5, 40, 11, 6, 32, 73, 74, 75, 76}));
    // Without the velocity choice registers 65 to 72 are not rewritten, and a rescale listed for
    // one of them must leave its value alone.
    for (const auto& [reg, factor] : noVelocities.Rescales)
        if (reg >= 65 && reg <= 72)
            EXPECT_EQ(factor, 1.0) << reg;

    EXPECT_TRUE(vx::DividerChanges(Choice, 1.0));
    EXPECT_FALSE(vx::DividerChanges(Choice, 2.0));
    const vx::TUploadPlan same = vx::PlanLargeUpload(record, Choice, 100, 0, 2.0, true, true, 0, "");
    EXPECT_TRUE(RewrittenRegisters(same.Messages).empty());
    for (const auto& rescale : same.Rescales)
        EXPECT_EQ(rescale.second, 1.0) << rescale.first;
}

TEST(FilterUpload, ASmallMotorsUpload)
{
    std::array<std::int16_t, 24> small{};
    small = {0, 10, 20, 30, -2};
    small[23] = 5;
    const vx::TUploadPlan plan = vx::PlanSmallUpload(RecordOf(small), Choice, 100.0, 50, 3, "t");
    std::vector<int> expected;
    for (int reg = 89; reg <= 111; ++reg)
        expected.push_back(reg);
    for (int reg : {126, 165, 10, 3, 8, 20, 24, 2, 2})
        expected.push_back(reg);
    EXPECT_EQ(WrittenRegisters(plan.Messages), expected);
    // Element 4 stays out of the sum here: 256 - (10 + 20 + 30) = 196.
    EXPECT_EQ(plan.Messages[0], vx::RegisterWrite(89, 196, false));
    EXPECT_EQ(plan.Messages[4].LParam, 0xFFFE);  // -2 as its 16-bit pattern
    // Registers 89 to 111 take elements 0 to 22; the last element, 23, goes apart to register 126.
    EXPECT_EQ(plan.Messages[23], vx::RegisterWrite(126, 5, false));
    EXPECT_EQ(plan.Messages[24], vx::RegisterWrite(165, vx::SmallFilterWord(Choice, 50), true));
    EXPECT_TRUE(plan.Rescales.empty());
    EXPECT_TRUE(RewrittenRegisters(plan.Messages).empty());
}

} // namespace
