// A Dul85 whose identity word names only a stepper (0x4050): its motor type makes it a family-17
// motor at the connect, and nothing is queued for another family on the way there, so that no
// read or write of the wrong family waits in the queue or the poll list once the window shows it.
#include "SessionKit.h"
#include "SimOptions.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "mainwindow/ComThreadQueue.h"

#include <mutex>
#include <set>
#include <sstream>

using namespace vxtest;

namespace {

constexpr int FirstDecodeSerial = 85085;

struct TFamilyRequest {
    std::string Op;  // "read", "poll", "write" or "image"
    int Reg = 0;     // the register, or the image's pages
    int Width = 0;
    int Family = 0;  // the window's family when it was queued
};

// The protocol thread's queue, recording each request with the family the window had then.
class TFamilyRecordingQueue : public vx::TComThreadQueue {
public:
    TFamilyRecordingQueue(vx::ComThread& thread, const vx::TfrmVeltrix& window) : TComThreadQueue(thread), FWindow(window)
    {
    }

    void QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width) override
    {
        Record({cyclic ? "poll" : "read", reg, width, FWindow.FMotorFamily});
        TComThreadQueue::QueueReadRegister(address, reg, replaceRegister, cyclic, width);
    }
    void QueueWriteRegister(int address, int reg, int value, int width) override
    {
        Record({"write", reg, width, FWindow.FMotorFamily});
        TComThreadQueue::QueueWriteRegister(address, reg, value, width);
    }
    void QueueReadRegisterImage(int pages, int width) override
    {
        Record({"image", pages, width, FWindow.FMotorFamily});
        TComThreadQueue::QueueReadRegisterImage(pages, width);
    }

    // What was queued while the window showed a family other than this one, one a line.
    std::string QueuedForOtherFamilies(int family) const
    {
        std::lock_guard lock(FMutex);
        std::ostringstream out;
        for (const TFamilyRequest& r : FRequests)
            if (r.Family != family)
                out << r.Op << " " << r.Reg << "/" << r.Width << " (family " << r.Family << ")\n";
        return out.str();
    }

private:
    void Record(const TFamilyRequest& request)
    {
        std::lock_guard lock(FMutex);
        FRequests.push_back(request);
    }

    const vx::TfrmVeltrix& FWindow;
    mutable std::mutex FMutex;
    std::vector<TFamilyRequest> FRequests;
};

class FirstDecodeSession : public TSessionFixture {
protected:
    ~FirstDecodeSession() override { Close(); }

    std::unique_ptr<TFamilyRecordingQueue> Recorder;
};

} // namespace

TEST_F(FirstDecodeSession, ADul85WithAShortIdentityWordIsQueuedForNoOtherFamily)
{
    vxsim::TSimLine& line = MotorOn(1, 17);
    vxsim::BuildSimMotor(*line.Motor(), vxsim::ParseSimOptions({"--pty", "--family", "17", "--set",
                                                                "1=0x4050,152=" + std::to_string(FirstDecodeSerial)}));
    Seed("ComPort", 0);
    Seed("Baudrate", 1);
    Seed("LastGeneration", 17);
    Start();
    // The queue is swapped before the window handles the thread's first message.
    Recorder = std::make_unique<TFamilyRecordingQueue>(*Window->Link(), *Window);
    Window->SetComQueue(Recorder.get());
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Window->FMotorFamily == 17 && Window->FSerialNumber == FirstDecodeSerial &&
                   Window->Link()->FState == vx::csRunQueue && Window->Link()->IsQueueEmpty();
        },
        60000))
        << "family " << Window->FMotorFamily << ", queued for another family:\n" << Recorder->QueuedForOtherFamilies(17);
    const std::size_t seen = line.Frames().size();
    ASSERT_TRUE(WaitUntil([&] { return line.Frames().size() > seen + 100; }, 30000));

    EXPECT_EQ(Window->FMotorFamily, 17);
    EXPECT_EQ(Recorder->QueuedForOtherFamilies(17), "");
    // The identification's polls of family 17, four bytes wide, among them.
    std::set<int> polled;
    for (const vx::TPollEntryInfo& entry : Window->Link()->PollList())
        if (entry.RegisterRead && entry.Width == 4)
            polled.insert(entry.Register);
    for (int reg : {3, 5, 6, 7, 33})
        EXPECT_TRUE(polled.count(reg)) << "register " << reg << " is not polled";
}
