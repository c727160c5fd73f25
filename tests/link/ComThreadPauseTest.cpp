// Pause and resume in the caller's thread, the bounded stop, and the worker's survival of a
// port that cannot be opened after a reset.
#include "ComThreadFixture.h"
#include "LinkFixture.h"
#include "Watchdog.h"

#include <QTimer>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace vx;
using namespace vxtest;

namespace {

TEST(ComThreadPause, PauseSendsOneStopFrameAndClosesWhileTheEventLoopRuns)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->QueueReadRegister(255, 10, -1, true, 2);
    session.Line->ClearRecord();
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    session.Thread->Pause(true);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(session.Thread->FState.load(), csIdle);
    EXPECT_FALSE(session.Thread->Port().IsOpen());
    EXPECT_FALSE(session.Thread->MotorConnected());
    // The stop frame is the last thing sent before the close; the paced line brings it to the
    // motor a frame's wire time after Pause returned (a cyclic read may come first).
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*session.Line, 'T') > 0; }, 2000));
    EXPECT_EQ(FramesWith(*session.Line, 'T'), 1u);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkLost, 0));
    // Paused, nothing goes to the motor (the cyclic read stands still) and writes are echoed.
    const std::size_t frames = session.Line->Frames().size();
    session.Thread->QueueWriteRegister(255, 20, 3, 2);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_REGVALUE, 20, 3));
    EXPECT_EQ(session.Line->Frames().size(), frames);

    session.Thread->Resume(false);
    ASSERT_TRUE(session.WaitForIdentified(2));
    // Resume without sync sends nothing of its own: what follows is the identification.
    const auto after = session.Line->Frames();
    ASSERT_GT(after.size(), frames);
    EXPECT_EQ(after[frames].Command, 'P');
    EXPECT_EQ(FramesWith(*session.Line, 'U'), 0u);
}

TEST(ComThreadPause, ResumeWithSyncSendsUThenIdentifiesAgain)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->Pause(false);
    session.Line->ClearRecord();
    session.Thread->Resume(true);
    EXPECT_EQ(FramesWith(*session.Line, 'U'), 1u);
    ASSERT_TRUE(session.WaitForIdentified(2));
}

TEST(ComThreadPause, APauseRunByTheOuterPausesWaitNestsUntilTheOutermostResume)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->QueueReadRegister(255, 10, -1, true, 2);
    bool innerIdle = false;
    // A handler that the outer pause's event loop runs pauses and resumes the link itself.
    QTimer::singleShot(0, [&] {
        innerIdle = session.Thread->Pause(false);
        session.Thread->Resume(false);
    });
    {
        TWatchdog watchdog(10000, [&] { session.Thread->Terminate(); });
        EXPECT_TRUE(session.Thread->Pause(false));
        ASSERT_FALSE(watchdog.Fired()) << "the outer pause waited for an idle link that could not come";
    }
    EXPECT_TRUE(innerIdle);
    // The inner resume neither reopened nor reconnected: the outer pause still holds the link.
    session.Line->ClearRecord();
    session.Thread->IsAlive();
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(WaitUntil([&] { return session.Thread->IsAlive(); }, 5000));
    EXPECT_TRUE(session.Thread->Paused());
    EXPECT_EQ(session.Thread->FState.load(), csIdle);
    EXPECT_TRUE(session.Line->Frames().empty());

    session.Thread->Resume(false);
    EXPECT_FALSE(session.Thread->Paused());
    ASSERT_TRUE(session.WaitForIdentified(2));
}

// What reaches the worker while a tool has the port: the main window's reopen on a save, an
// address change, and a late handler that sets the connect state.
struct TPausedRequest {
    const char* Name;
    std::function<void(ComThread&)> Make;
    bool LinkRequest;  // carried out once the pause has ended
};

class ComThreadPaused : public ::testing::TestWithParam<TPausedRequest> {};

TEST_P(ComThreadPaused, LeavesThePortToTheCallerUntilTheResume)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->Pause(false);
    // The caller works on the port, as the password steps do.
    ASSERT_TRUE(session.Thread->ReadRegisterPaused(1, true).has_value());
    const unsigned linkRequests = session.Thread->FLinkRequestsDone;
    session.Line->ClearRecord();
    GetParam().Make(*session.Thread);
    // Two whole passes of the worker end with the request pending.
    session.Thread->IsAlive();
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(WaitUntil([&] { return session.Thread->IsAlive(); }, 5000));
    EXPECT_EQ(session.Thread->FLinkRequestsDone.load(), linkRequests);
    EXPECT_EQ(session.Thread->FState.load(), csIdle);
    EXPECT_TRUE(session.Line->Frames().empty());
    EXPECT_TRUE(session.Thread->Port().IsOpen());
    ASSERT_TRUE(session.Thread->ReadRegisterPaused(1, true).has_value());

    // The resume hands the port back; a held link request is carried out after it.
    session.Thread->Resume(false);
    EXPECT_FALSE(session.Thread->Paused());
    if (GetParam().LinkRequest) {
        EXPECT_TRUE(WaitUntil([&] { return session.Thread->FLinkRequestsDone != linkRequests; }, 5000));
    }
    ASSERT_TRUE(session.WaitForIdentified(2));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ComThreadPaused,
    ::testing::Values(TPausedRequest{"reopen", [](ComThread& t) { t.FReopen = true; }, true},
                      TPausedRequest{"address_change", [](ComThread& t) { t.SetAddress(255); }, true},
                      TPausedRequest{"connect_state", [](ComThread& t) { t.FState = csConnect; }, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// The worker sends the connect state and waits for its handler; a handler that pauses the link
// (a tool the connect opens) can never get an idle link under it: the pause fails at once, and
// the resume that pairs it leaves the port to the worker, which closes, reopens and identifies.
TEST(ComThreadPause, APauseInAHandlerTheWorkerWaitsForFailsAtOnceAndTheLinkComesBack)
{
    TComSession session(0);
    std::optional<bool> idle;
    bool hung = false;
    session.Target.OnCode(WM_VX_CONNECTSTATE, [&](TMessage& m) {
        if (m.LParam != cnConnected || idle)
            return;
        {
            // Past the bound a resume from the watchdog's thread ends the wait.
            TWatchdog watchdog(10000, [&] { session.Thread->Resume(false); });
            idle = session.Thread->Pause(false);
            hung = watchdog.Fired();
        }
        if (!hung)
            session.Thread->Resume(false);
    });
    session.Start();
    ASSERT_TRUE(session.WaitFor([&](const auto&) { return idle.has_value(); }, IdentifyBoundMs));
    ASSERT_FALSE(hung) << "the pause waited for a worker that waits for the pause's own caller";
    EXPECT_FALSE(*idle);
    // The worker finishes the connect it was in, closes, takes the resume and identifies again.
    ASSERT_TRUE(session.WaitForIdentified(2));
    EXPECT_FALSE(session.Thread->Paused());
    EXPECT_GE(FramesWith(*session.Line, mcReadRegister), 2u);
}

TEST(ComThreadPause, PauseReturnsWhenTheWorkerHasEnded)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->Terminate();
    ASSERT_TRUE(session.Thread->WaitForExit(2000));
    session.Thread->Pause(false);
    EXPECT_FALSE(session.Thread->Port().IsOpen());
    // The last pass may still show; after that the ended thread is never alive again.
    session.Thread->IsAlive();
    EXPECT_FALSE(session.Thread->IsAlive());
}

TEST(ComThreadStop, EndsWithinTheBoundWhileTheMotorIsSilent)
{
    TComSession session(0);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Thread->QueueReadRegister(255, 10, -1, true, 2);
    session.Motor().SetFault({vxsim::TSimFault::Silence, false, 0});
    const std::size_t frames = session.Line->Frames().size();
    ASSERT_TRUE(session.Line->WaitForFrames(frames + 2, 5000));
    TStopwatch watch;
    session.Thread->Terminate();
    EXPECT_TRUE(session.Thread->WaitForExit(2000));
    EXPECT_LT(watch.ElapsedMs(), 2000.0);
    EXPECT_TRUE(session.Thread->Exited());
}

TEST(ComThreadStop, WaitForExitReportsAWorkerThatDidNotEnd)
{
    TComSession session(0);
    session.Start();
    // Not told to terminate: the bound runs out, nothing is killed, the worker runs on.
    EXPECT_FALSE(session.Thread->WaitForExit(100));
    EXPECT_FALSE(session.Thread->Exited());
    ASSERT_TRUE(session.WaitForIdentified());
}

TEST(ComThreadWaitReset, APortThatCannotOpenLosesTheLinkAndTheThreadGoesOn)
{
    TComSession session(0);
    TSwitchablePort port(*session.Line);
    session.Thread->SetPortAndBaud(TSwitchablePort::Number, SessionBaud);
    ASSERT_TRUE(session.StartAndIdentify());
    session.Motor().SetRestartSilence(1000);
    session.Line->ClearRecord();
    const std::size_t before = session.Messages().size();
    session.Thread->QueueCommand(255, ccSaveInFlash);
    // The first 'V' is seen: the port goes away before the wait after the reset opens it.
    ASSERT_TRUE(WaitUntil([&] { return FramesWith(*session.Line, 'V') >= 1; }, 5000));
    port.Block(true);
    ASSERT_TRUE(session.WaitForMessage(WM_VX_LINK, lkResetting, 0));
    ASSERT_TRUE(session.WaitFor([&](const auto& all) {
        const std::size_t resetting = IndexOf(all, before, WM_VX_LINK, lkResetting, 0);
        return resetting != std::string::npos && IndexOf(all, resetting, WM_VX_LINK, lkLost, 0) != std::string::npos;
    }));
    EXPECT_EQ(IndexOf(session.Messages(), before, WM_VX_LINK, lkBackAfterReset), std::string::npos);
    EXPECT_FALSE(session.Thread->Exited());
    port.Block(false);
    ASSERT_TRUE(session.WaitForIdentified(2));
    // A pause after all this still ends.
    session.Thread->Pause(false);
    EXPECT_EQ(session.Thread->FState.load(), csIdle);
}

} // namespace
