// Round trips of setup files through the simulated big servos: distinct legal values in every
// register that a savable row binds, saved, the registers cleared in the motor, the file loaded
// into the connected motor, and every register back at its value.
#include "BigServoMotorKit.h"
#include "LoadWriteOrder.h"

#include "params/ParamControl.h"
#include "platform/WindowMessages.h"

#include <algorithm>

using namespace vxtest;

namespace {

class BigServoRoundTrip : public TBigServoMotorFixture {};

TEST_P(BigServoRoundTrip, EverySavedRegisterComesBackAndRegister37IsWrittenLast)
{
    const std::map<int, TRoundTripValue> values = ConnectWithRoundTripValues();
    ASSERT_FALSE(HasFailure());
    for (int reg : {49, 51, 53, 55, 57, 59, 61, 63, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 214, 215, 236})
        EXPECT_TRUE(values.contains(reg)) << "register " << reg << " has no savable row";
    const std::set<int> infoOnly = InfoOnlyRegisters(*Window);
    EXPECT_EQ(infoOnly, std::set<int>(GetParam().InfoOnly.begin(), GetParam().InfoOnly.end()));
    const TOnlineLines lines = SavedWith({});
    const auto parameters = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l[0] != '['; });
    EXPECT_EQ(static_cast<std::size_t>(parameters), GetParam().LineCount);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(vx::LineName(lines[lines.size() - 2]), "P_OFFS");
    // The motor's registers cleared, and the window shown the cleared values as if it read them.
    for (const auto& [reg, value] : values) {
        Motor->SetRegister(reg, 0);
        vx::PostMessage(Window->Window(), vx::WM_VX_REGVALUE, reg, 0);
    }
    Drain();
    // What the window sends on the cleared values goes before the load's record starts.
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->IsQueueEmpty(); }, 30000));
    Drain();

    AnswerTransfer(true);
    const std::uint32_t completedBefore = Window->Link()->WritesCompleted();
    const int errorsBefore = Window->Link()->ErrorCount();
    Load(lines);
    EXPECT_EQ(WaitWritesDone(), 100);
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Shown.front().Text;
    // An acknowledgement that comes too late fails the exchange: the link counts the error and
    // sends the same write again.
    const std::vector<TOnlineWrite> writes = OnlineWritesOf(Line->Frames());
    const auto completed = static_cast<int>(Window->Link()->WritesCompleted() - completedBefore);
    const int resent = static_cast<int>(writes.size()) - completed;
    EXPECT_LE(resent, Window->Link()->ErrorCount() - errorsBefore) << "writes sent again after no counted failure";
    const std::vector<int> loaded = LoadedRegistersInWriteOrder(WithoutResends(writes, resent));
    std::vector<std::string> wrong;
    for (const auto& [reg, value] : values) {
        const auto back = static_cast<std::uint32_t>(Motor->Register(reg));
        if (((back ^ value.Value) & value.Bits) != 0)
            wrong.push_back(std::to_string(reg) + ": " + std::to_string(back) + " for " + std::to_string(value.Value));
    }
    EXPECT_TRUE(wrong.empty()) << testing::PrintToString(wrong);
    for (int reg : infoOnly)
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), reg), 0) << "register " << reg << " written";
    for (int reg : loaded)
        EXPECT_TRUE(values.contains(reg)) << "register " << reg << " written";
}

const TBigServoModel RoundTripModels[] = {
    {"Vox400", 14, 12, {1, 35, 186, 187, 198, 199, 204, 205, 206}, 248},
    {"Vox402", 46, 16, {1, 35, 186, 187, 198, 199, 204, 205, 206}, 248},
    {"Vox800", 6, 14, {1, 35, 186, 187, 188, 189, 198, 199, 204, 205, 206}, 246},
    {"Vox1500", 22, 18, {1, 35, 186, 187, 198, 199, 204, 205, 206}, 248},
    {"Vox3000", 38, 24, {1, 35, 186, 187, 198, 199, 204, 205, 206}, 248},
};
INSTANTIATE_TEST_SUITE_P(Families, BigServoRoundTrip, testing::ValuesIn(RoundTripModels),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
