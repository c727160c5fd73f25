// The simulated motor's frame log: what a line received, what it skipped and what it sent, one
// JSON line each, written from the line itself on a pseudo-terminal.
#include "LinkFixture.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "link/MotorFraming.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;

// Checks the frame log at two levels. The parameterised cases pass reply bytes straight to
// SentLine, while the last test attaches a log file to a motor on a pseudo-terminal and drives it
// through TMotorFraming. ReadLog turns that file into one JSON object per line, and Numbers turns
// an entry's array back into bytes, so both levels compare plain byte lists. The log has to be
// attached before the first byte is sent, since the last test expects the junk as entry 0.
std::vector<QJsonObject> ReadLog(const std::filesystem::path& path)
{
    std::vector<QJsonObject> entries;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        entries.push_back(document.object());
    }
    return entries;
}

// A value that is no array, such as a missing key, gives an empty list, so a comparison with
// expected bytes fails instead of crashing.
Bytes Numbers(const QJsonValue& value)
{
    Bytes bytes;
    for (const auto& v : value.toArray())
        bytes.push_back(static_cast<std::uint8_t>(v.toInt()));
    return bytes;
}

// Params counts only when WellFormed is true; otherwise the entry must carry Reply itself,
// unchanged, under "raw".
struct TReplyCase {
    const char* Name;
    Bytes Reply;
    bool WellFormed;
    Bytes Params;
};

class SimFrameLogReplies : public ::testing::TestWithParam<TReplyCase> {};

TEST_P(SimFrameLogReplies, ASentReplyIsJudgedByItsFraming)
{
    const TReplyCase& c = GetParam();
    const auto entry = QJsonDocument::fromJson(QByteArray::fromStdString(vxsim::TSimFrameLog::SentLine(c.Reply, 5))).object();
    EXPECT_EQ(entry["dir"].toString(), "tx");
    EXPECT_EQ(entry["t_us"].toInt(), 5);
    EXPECT_EQ(entry["ok"].toBool(), c.WellFormed);
    if (c.WellFormed)
        EXPECT_EQ(Numbers(entry["params"]), c.Params);
    else
        EXPECT_EQ(Numbers(entry["raw"]), c.Reply);
}

// In read_reply each data byte is followed by its complement, 0 with 255 and 7 with 248, so the
// parameters are 0 and 7. With 254 the first pair no longer matches.
INSTANTIATE_TEST_SUITE_P(
    Replies, SimFrameLogReplies,
    ::testing::Values(TReplyCase{"acknowledgement", {0x11, 0x11, 0x11}, true, {}},
                      TReplyCase{"read_reply", {'R', 'R', 'R', 0, 255, 7, 248, 0xAA, 0xAA}, true, {0, 7}},
                      TReplyCase{"wrong_complement", {'R', 'R', 'R', 0, 254, 0xAA, 0xAA}, false, {}},
                      TReplyCase{"no_end_sync", {'R', 'R', 'R', 0, 255}, false, {}},
                      TReplyCase{"bytes_after_the_end", {'R', 'R', 'R', 0, 255, 0xAA, 0xAA, 1}, false, {}},
                      TReplyCase{"headers_differ", {'R', 'R', 'Q', 0, 255, 0xAA, 0xAA}, false, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SimFrameLog, TheLineLogsEachRequestItsReplyAndTheBytesThatMadeNoFrame)
{
    TTempDir dir;
    TPtyMotor sim;
    sim.Line->SetFrameLog(std::make_shared<vxsim::TSimFrameLog>((dir / "frames.jsonl").string()));
    sim.Motor().SetRegister(3, 0x0102);
    vx::TSerCom port{SimComPort, 19200, 8192, 0};
    port.Open();
    vx::TMotorFraming frames{port};
    // Junk, then a read, then a write: the junk is one rejected run before the read.
    for (std::uint8_t b : {0x50, 0x50, 0x13})
        port.PutByte(b);
    port.Send();
    EXPECT_EQ(frames.ReadRegister(1, 3, 4, nullptr), 0x0102);
    frames.WriteRegister(1, 5, 300, 2);
    // Five entries are due: the junk run, the read, its reply, the write and its acknowledgement.
    ASSERT_TRUE(WaitUntil([&] { return ReadLog(dir / "frames.jsonl").size() >= 5; }, 5000));

    const auto log = ReadLog(dir / "frames.jsonl");
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0]["dir"].toString(), "rx");
    EXPECT_FALSE(log[0]["ok"].toBool());
    EXPECT_EQ(Numbers(log[0]["raw"]), (Bytes{0x50, 0x50, 0x13}));
    EXPECT_EQ(log[1]["name"].toString(), "read");
    EXPECT_EQ(Numbers(log[1]["params"]), (Bytes{1, 3}));
    EXPECT_EQ(log[2]["dir"].toString(), "tx");
    // The value 0x0102 comes low byte first, as 2, 1, 0, 0.
    EXPECT_EQ(Numbers(log[2]["params"]), (Bytes{0, 3, 4, 2, 1, 0, 0}));
    EXPECT_EQ(log[3]["name"].toString(), "write");
    // 300 is 44 + 1 * 256, sent low byte first in the two bytes asked for.
    EXPECT_EQ(Numbers(log[3]["params"]), (Bytes{1, 5, 2, 44, 1}));
    EXPECT_EQ(log[4]["cmd"].toInt(), 0x11);
    // Entry 0 is the rejected run, so the check for accepted frames starts at 1. Equal times are
    // allowed, a step back is not.
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_TRUE(log[i]["ok"].toBool()) << i;
        EXPECT_GE(log[i]["t_us"].toInteger(), log[i - 1]["t_us"].toInteger()) << i;
    }
}

} // namespace
