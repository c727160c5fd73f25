// Setup files loaded into a connected, simulated big servo: the absolute-encoder offset line
// "P_OFFS" with and without an absolute encoder, and files of another model.
#include "BigServoMotorKit.h"

#include <algorithm>

using namespace vxtest;

namespace {

class BigServoMotorLoad : public TBigServoMotorFixture {
protected:
    // A file saved now with its "P_OFFS" value and its position-backup line (none when empty).
    TOnlineLines SavedWithOffset(std::int32_t offset, const std::string& backupLine)
    {
        TOnlineLines lines = SavedWith({{"P_OFFS", vx::FormatSaveLine("P_OFFS", offset)}});
        const auto backup = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("Enable position backup at powerloss");
        });
        EXPECT_NE(backup, lines.end());
        if (backup == lines.end())
            return lines;
        if (backupLine.empty())
            lines.erase(backup);
        else
            *backup = backupLine;
        return lines;
    }

    // Each file's offset reaches register 225; the box 2071 shows once for the files whose
    // position backup is off, and only with an absolute encoder.
    void ExpectOffsetLoads(bool absEncoder)
    {
        const struct {
            const char* Name;
            std::string BackupLine;
            bool Box;
        } cases[] = {
            {"backup off", "Enable position backup at powerloss = 0", true},
            {"backup on", "Enable position backup at powerloss = 1", false},
            {"no backup line", "", true},
            {"a longer name of the same 35 characters", "Enable position backup at powerloss (old) = 1", false},
            {"backup off in lower case", "enable position backup at powerloss = 0", true},
        };
        std::int32_t offset = 1000;
        for (const auto& c : cases) {
            offset += 1111;
            const TOnlineLines lines = SavedWithOffset(offset, c.BackupLine);
            AnswerTransfer(true);
            Load(lines);
            EXPECT_EQ(WaitWritesDone(), 100) << c.Name;
            const auto boxes = std::count_if(Boxes.Shown.begin(), Boxes.Shown.end(),
                                             [&](const TBoxCall& b) { return b.Text == Window->MsgText(2071); });
            EXPECT_EQ(boxes, absEncoder && c.Box ? 1 : 0) << c.Name;
            const std::vector<int> written = WrittenRegisters();
            EXPECT_EQ(std::count(written.begin(), written.end(), 225), 1) << c.Name;
            EXPECT_EQ(Motor->Register(225), offset) << c.Name;
        }
    }
};

TEST_P(BigServoMotorLoad, TheEncoderOffsetWithAnAbsoluteEncoder)
{
    FitAbsEncoder();
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_TRUE(Window->ComQueue().AbsEncoder());
    ExpectOffsetLoads(true);
}

TEST_P(BigServoMotorLoad, TheEncoderOffsetWithoutAnAbsoluteEncoder)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_FALSE(Window->ComQueue().AbsEncoder());
    ExpectOffsetLoads(false);
}

// A file of another model loads no parameter: the model check's box, and no write.
TEST_P(BigServoMotorLoad, AFileOfTheOtherModelLoadsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    const int otherModel = GetParam().Model == 12 ? 16 : 12;
    TOnlineLines lines = SavedWith({{"Max velocity", vx::FormatSaveLine("Max velocity", 1500)}});
    const std::string head = "[Motor type " + std::to_string(GetParam().Model) + "]";
    const auto at = std::find(lines.begin(), lines.end(), head);
    ASSERT_NE(at, lines.end());
    *at = "[Motor type " + std::to_string(otherModel) + "]";
    const std::int32_t velocity = Motor->Register(5);
    AnswerTransfer(true);
    Load(lines);
    Drain();
    EXPECT_EQ(InformedTexts, std::vector<std::string>{Window->MsgText(2074)});
    EXPECT_EQ(Informed, std::vector<std::string>{Window->MsgText(2075)});
    const std::vector<int> written = WrittenRegisters();
    EXPECT_EQ(std::count(written.begin(), written.end(), 5), 0);
    EXPECT_EQ(Motor->Register(5), velocity);
    EXPECT_EQ(Window->FModelCode, GetParam().Model);
}

const TBigServoModel MotorLoadModels[] = {
    {"Vox400", 14, 12, {}},
    {"Vox402", 46, 16, {}},
    {"Vox1500", 22, 18, {}},
    {"Vox3000", 38, 24, {}},
};
INSTANTIATE_TEST_SUITE_P(Families, BigServoMotorLoad, testing::ValuesIn(MotorLoadModels),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
