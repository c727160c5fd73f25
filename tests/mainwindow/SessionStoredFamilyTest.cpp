// The next window on a motor after a session ended, started on the family that session stored:
// it connects once and stays connected, whatever the session before left on the line, and once
// the motor's family is settled nothing of the stored family's pages is polled or queued,
// whether the motor is of that family or another.
#include "SessionKit.h"
#include "SimOptions.h"
#include "WaitUntil.h"
#include "link/ComThread.h"

#include <optional>
#include <set>
#include <sstream>
#include <utility>

using namespace vxtest;

namespace {

struct TStoredFamilyCase {
    int Stored;  // the family of the last session
    int Motor;   // the family of the motor found now
};

void PrintTo(const TStoredFamilyCase& c, std::ostream* os)
{
    *os << "stored " << c.Stored << ", motor " << c.Motor;
}

using TPolled = std::set<std::pair<int, int>>;  // register, width

class StoredFamilyConnect : public TSessionFixture, public testing::WithParamInterface<TStoredFamilyCase> {
protected:
    ~StoredFamilyConnect() override { Close(); }

    void SetUp() override
    {
        Line = &MotorOn(1, GetParam().Motor);
        // As vxsim --family builds it, program module included.
        vxsim::BuildSimMotor(*Line->Motor(), vxsim::ParseSimOptions({"--pty", "--family", std::to_string(GetParam().Motor)}));
    }

    // Starts a window (on that stored family, or with fresh settings on the small servo's
    // pages) and waits until it runs its polls with nothing left from the connect.
    bool StartSettled(std::optional<int> storedFamily)
    {
        if (storedFamily) {
            Seed("ComPort", 0);
            Seed("Baudrate", 1);
            Seed("LastGeneration", vx::TfrmVeltrix::StoredGeneration(*storedFamily));
        }
        Start();
        vx::ComThread& link = *Window->Link();
        return WaitUntil(
            [&] {
                return Window->FOnline && Window->FMotorFamily == GetParam().Motor && link.FState == vx::csRunQueue &&
                       !Window->FProgramChoicePending && link.IsQueueEmpty();
            },
            60000);
    }

    // Pumps for that long and counts how often the window lost the motor meanwhile.
    int LossesWithin(int ms)
    {
        int losses = 0;
        bool online = Window->FOnline;
        WaitUntil(
            [&] {
                if (online && !Window->FOnline)
                    ++losses;
                online = Window->FOnline;
                return false;
            },
            ms);
        return losses;
    }

    TPolled Polled() const
    {
        TPolled polled;
        for (const vx::TPollEntryInfo& entry : Window->Link()->PollList())
            if (entry.RegisterRead)
                polled.insert({entry.Register, entry.Width});
        return polled;
    }

    // The registers the motor was told to write.
    std::set<int> Written() const
    {
        std::set<int> written;
        for (const vxsim::TSimFrame& f : Line->Frames())
            if (f.Command == 'R' && f.Params.size() >= 2)
                written.insert(f.Params[1]);
        return written;
    }

    // Reads of the identity word: one at every connect.
    int IdentityReads() const
    {
        int reads = 0;
        for (const vxsim::TSimFrame& f : Line->Frames())
            if (f.Command == 'P' && f.Params.size() >= 2 && f.Params[1] == 1)
                ++reads;
        return reads;
    }

    vxsim::TSimLine* Line = nullptr;
};

std::string Listed(const TPolled& polled)
{
    std::ostringstream out;
    for (const auto& [reg, width] : polled)
        out << reg << "/" << width << " ";
    return out.str();
}

} // namespace

TEST_P(StoredFamilyConnect, TheWindowConnectsOnceAndAsksOnlyWhatTheMotorsOwnPagesAsk)
{
    const TStoredFamilyCase c = GetParam();
    // What the motor's own pages poll, from a window that started with fresh settings.
    ASSERT_TRUE(StartSettled(std::nullopt)) << "family " << Window->FMotorFamily;
    const TPolled own = Polled();
    const std::set<int> ownWrites = Written();
    // The session ends with a reply still on its way, as a motor that answers late leaves it.
    Line->Motor()->SetFault({.Kind = vxsim::TSimFault::LateReply, .LateMs = 200});
    const std::size_t asked = Line->Frames().size();
    ASSERT_TRUE(Line->WaitForFrames(asked + 2, 10000));
    Close();
    ASSERT_TRUE(Line->WaitForRepliesWritten(10000));
    Line->Motor()->ClearFault();
    Line->ClearRecord();

    ASSERT_TRUE(StartSettled(c.Stored)) << "family " << Window->FMotorFamily;
    EXPECT_EQ(LossesWithin(4000), 0);
    EXPECT_TRUE(Window->FOnline);
    EXPECT_EQ(IdentityReads(), 1);
    EXPECT_EQ(Listed(Polled()), Listed(own));
    EXPECT_EQ(Written(), ownWrites);
    EXPECT_TRUE(Window->Link()->IsQueueEmpty());
}

INSTANTIATE_TEST_SUITE_P(Families, StoredFamilyConnect,
                         testing::Values(TStoredFamilyCase{22, 22}, TStoredFamilyCase{6, 6}, TStoredFamilyCase{14, 14},
                                         TStoredFamilyCase{46, 46}, TStoredFamilyCase{102, 102},
                                         TStoredFamilyCase{17, 17}, TStoredFamilyCase{22, 0},
                                         TStoredFamilyCase{0, 22}, TStoredFamilyCase{6, 17}),
                         [](const auto& info) {
                             return "Stored" + std::to_string(info.param.Stored) + "Motor" +
                                    std::to_string(info.param.Motor);
                         });
