/*
 * Checks that an exception thrown in a timer, an event handler, a window's message handler or a
 * start-up step ends in an error box while the program goes on. Most tests put a recorder in the
 * place of the box, queue work that throws and wait with a time limit while the event loop runs.
 * They then compare the recorded texts and look for later work that was still done. Errors and
 * messages from worker threads are followed to the GUI thread as well.
 */
#include "platform/Errors.h"
#include "platform/qt/GuardedApplication.h"

#include "platform/Messages.h"
#include "platform/WindowMessages.h"

#include "ErrorBoxRecorder.h"
#include "RecordingTarget.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

namespace {

struct TThrowCase {
    const char* Name;
    std::function<void()> Throw;
    const char* Text;
};

void PrintTo(const TThrowCase& c, std::ostream* os) { *os << c.Name; }

// Has no base class and no text, so it can only be caught by a catch-all.
struct TOddThing {};

// The expected text shows what is added to each type: TSerErr gets its number as a port error,
// TErr as an error, and the other exceptions show their text alone. IoError is 3, as the second
// row shows.
const TThrowCase ThrowCases[] = {
    {"int", [] { throw 1; }, "Error code 1"},
    {"TSerErr", [] { throw vx::TSerErr(vx::TSerErr::IoError, "Error no data"); }, "Error no data (port error 3)"},
    {"TErr", [] { throw vx::TErr(7, "Wrong file format"); }, "Wrong file format (error 7)"},
    {"Exception", [] { throw vx::Exception("Expected data not equal received data"); },
     "Expected data not equal received data"},
    {"std::exception", [] { throw std::out_of_range("index 9 out of range"); }, "index 9 out of range"},
    {"anything else", [] { throw TOddThing{}; }, "Unknown error"},
};

class GuardedApplicationTest : public ::testing::TestWithParam<TThrowCase> {
protected:
    void SetUp() override { QApplication::setApplicationDisplayName("Veltrix"); }
};

TEST_P(GuardedApplicationTest, ThrowInTimerShowsBoxAndLoopGoesOn)
{
    vxtest::TErrorBoxRecorder boxes;
    bool nextHandled = false;
    QTimer::singleShot(0, GetParam().Throw);
    // Queued behind the throwing timer, so it runs only if the loop survived the exception.
    QTimer::singleShot(0, [&] { nextHandled = true; });

    ASSERT_TRUE(vxtest::WaitUntil([&] { return nextHandled; }, 5000));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(boxes.Titles()[0], "Veltrix");
}

INSTANTIATE_TEST_SUITE_P(Thrown, GuardedApplicationTest, ::testing::ValuesIn(ThrowCases),
                         [](const auto& info) {
                             std::string name = info.param.Name;
                             // Test names may hold only letters, digits and underscores, so
                             // "std::exception" becomes "std__exception". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// A receiver whose event handler throws for every custom event it gets.
class TThrowingObject : public QObject {
public:
    // The static registers the type on the first call only; a new number on each call would never
    // match in event.
    static QEvent::Type Type() { static const int type = QEvent::registerEventType(); return QEvent::Type(type); }
    int Seen = 0;

protected:
    bool event(QEvent* e) override
    {
        // Events that Qt itself sends go to the base class, so only the posted ones are counted
        // and throw.
        if (e->type() != Type())
            return QObject::event(e);
        // Counted before the throw, as nothing after it runs.
        ++Seen;
        throw vx::TSerErr(vx::TSerErr::OpenFailed, "Error opening port");
    }
};

TEST(GuardedApplication, EveryThrowingEventIsShownAndTheQueueIsDrained)
{
    vxtest::TErrorBoxRecorder boxes;
    QApplication::setApplicationDisplayName("Veltrix");
    TThrowingObject receiver;
    // postEvent takes ownership of the events, so they are not deleted here. All three are queued
    // before the loop runs, and each must get its own box.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::postEvent(&receiver, new QEvent(TThrowingObject::Type()));

    ASSERT_TRUE(vxtest::WaitUntil([&] { return receiver.Seen == 3; }, 5000));
    EXPECT_EQ(boxes.Texts(), QStringList(3, "Error opening port (port error 1)"));
    EXPECT_EQ(boxes.Titles(), QStringList(3, "Veltrix"));
}

// A window's message handler that throws while a worker waits in a send: the worker is released,
// the error is shown and the window goes on receiving.
TEST(GuardedApplication, ThrowingMessageHandlerReleasesTheSenderAndGoesOn)
{
    vxtest::TErrorBoxRecorder boxes;
    vxtest::TRecordingTarget target;
    target.OnCode(vx::WM_VX_READREG, [](vx::TMessage&) { throw vx::TSerErr(vx::TSerErr::IoError, "Error no data"); });
    const vx::WindowId id = target.Id();
    std::atomic<bool> sendReturned = false;
    // SendMessage returns only when the window's thread has dealt with the message. If the
    // exception left the sender waiting, neither the flag nor the second message would follow.
    std::thread worker([&] {
        vx::SendMessage(id, vx::WM_VX_READREG, 3, 0);
        sendReturned = true;
        vx::PostMessage(id, vx::WM_VX_STATUS, vx::stCommError, 3, vx::MakePayload(42));
    });

    // Must come before the join: this thread has to handle the messages, and joining first would
    // leave it and the worker waiting for each other.
    EXPECT_TRUE(target.WaitFor(2, 5000));
    worker.join();
    EXPECT_TRUE(sendReturned);
    EXPECT_EQ(boxes.Texts(), QStringList("Error no data (port error 3)"));
    ASSERT_EQ(target.Messages().size(), 2u);
    EXPECT_EQ(target.Messages()[0].Code, vx::WM_VX_READREG);
    EXPECT_EQ(target.Messages()[0].WParam, 3);
    EXPECT_FALSE(target.Messages()[0].HadPayload);
    EXPECT_EQ(target.Messages()[1].Code, vx::WM_VX_STATUS);
    EXPECT_EQ(target.Messages()[1].LParam, 3);
    EXPECT_TRUE(target.Messages()[1].HadPayload);
}

TEST(GuardedApplication, ErrorFromAnotherThreadIsShownOnTheGuiThread)
{
    QThread* boxThread = nullptr;
    int shown = 0;
    // Puts in a box of its own, as this test needs the thread it is called on. The former one is
    // kept and put back at the end, since the setting outlives the test and the lambda refers to
    // local variables.
    const auto former = vx::TGuardedApplication::SetErrorBox([&](const QString&, const QString& text) {
        boxThread = QThread::currentThread();
        // Adds 1 only for the expected text, so another text lets the wait below run out.
        shown += text == "Error sending data (port error 3)";
    });
    std::thread worker([] {
        try {
            throw vx::TSerErr(vx::TSerErr::IoError, "Error sending data");
        } catch (...) {
            // Has to be called inside the catch block, where there is a current exception to
            // describe.
            vx::TGuardedApplication::ShowError(vx::DescribeCurrentException());
        }
    });
    // The event loop is not running during this join, so ShowError must return without waiting for
    // the box to be shown.
    worker.join();
    EXPECT_TRUE(vxtest::WaitUntil([&] { return shown == 1; }, 5000));
    EXPECT_EQ(boxThread, QCoreApplication::instance()->thread());
    vx::TGuardedApplication::SetErrorBox(former);
}

TEST(GuardedApplication, StartUpFailureIsShownAndReported)
{
    vxtest::TErrorBoxRecorder boxes;
    EXPECT_FALSE(vx::TGuardedApplication::StartUpGuarded([] { throw vx::TErr(2, "Language library missing"); }));
    EXPECT_EQ(boxes.Texts(), QStringList("Language library missing (error 2)"));

    EXPECT_TRUE(vx::TGuardedApplication::StartUpGuarded([] {}));
    // Still the one box from the failure: a step that succeeds shows nothing.
    EXPECT_EQ(boxes.Texts().size(), 1);
}

} // namespace
