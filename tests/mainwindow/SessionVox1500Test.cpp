// The program against simulated Vox1500, Vox3000 and WZ501K6 to WZ505K6 motors (families 22,
// 102, 110, 38, 118 and 126) on COM1 at 19200 baud: identity, pages and panels, the initial
// reads in their order, and every control holding the motor's value after them.
#include "SessionKit.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "mainwindow/ComThreadQueue.h"
#include "params/ParamControlEdit.h"
#include "tables/FamilyTables.h"

#include <QGroupBox>
#include <QTabWidget>

#include <mutex>
#include <set>

using namespace vxtest;

namespace {

constexpr std::int32_t Vox1500SessionSerial = 314159;

struct TVox1500Request {
    std::string Op;  // "read", "image" or "endimage"
    int Reg = 0;     // the register, or the image's pages
    int Width = 0;

    bool operator==(const TVox1500Request&) const = default;
};

void PrintTo(const TVox1500Request& r, std::ostream* os)
{
    *os << r.Op << " " << r.Reg << "/" << r.Width;
}

// The protocol thread's queue, recording the one-shot reads and the image on their way.
class TVox1500RecordingQueue : public vx::TComThreadQueue {
public:
    using TComThreadQueue::TComThreadQueue;

    void QueueReadRegister(int address, int reg, int replaceRegister, bool cyclic, int width) override
    {
        if (!cyclic)
            Record({"read", reg, width});
        TComThreadQueue::QueueReadRegister(address, reg, replaceRegister, cyclic, width);
    }
    void QueueReadRegisterImage(int pages, int width) override
    {
        Record({"image", pages, width});
        TComThreadQueue::QueueReadRegisterImage(pages, width);
    }
    void QueueEndRegisterImage() override
    {
        Record({"endimage"});
        TComThreadQueue::QueueEndRegisterImage();
    }

    std::vector<TVox1500Request> Requests() const
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }

private:
    void Record(const TVox1500Request& request)
    {
        std::lock_guard lock(FMutex);
        FRequests.push_back(request);
    }

    mutable std::mutex FMutex;
    std::vector<TVox1500Request> FRequests;
};

// The registers below 256 that the family's rows bind, in rising order.
std::vector<int> Vox1500BoundRegisters(int family)
{
    std::set<int> regs;
    const vx::ParamListDirectory& lists = *vx::FamilyParamLists(family);
    for (const vx::TParamList* list : {&lists.Pages(), &lists.Test(), &lists.Status()})
        for (int i = 0; i < list->RowCount; ++i) {
            const vx::InitParamRow& row = list->FirstRow[i];
            const int code = row[vx::colControlCode].Int;
            if (code == vx::ccPage || code == vx::ccBar || !vx::MakesControl(code))
                continue;
            const int reg = row[vx::IsRegisterLayout(code) ? vx::colRegister : vx::colBitRegister].Int;
            if (reg >= 0 && reg < 256)
                regs.insert(reg);
        }
    return {regs.begin(), regs.end()};
}

// The requests the window queues when it has found the motor.
std::vector<TVox1500Request> Vox1500InitialReads(int family)
{
    const std::set<int> narrow = {2, 23, 36, 37, 42, 106, 113, 156, 211, 222, 236};
    const auto widthOf = [&](int reg) { return narrow.contains(reg) ? 2 : 4; };
    std::vector<TVox1500Request> reads = {
        {"read", 237, 4}, {"read", 205, 4}, {"image", 7, 4}, {"read", 17, 2}, {"read", 19, 2}, {"read", 165, 4}};
    const std::vector<int> bound = Vox1500BoundRegisters(family);
    EXPECT_EQ(bound.size(), 155u);
    for (const int reg : bound)
        reads.push_back({"read", reg, widthOf(reg)});
    reads.push_back({"endimage"});
    for (const int reg : {225, 226, 227, 228, 236})
        reads.push_back({"read", reg, widthOf(reg)});
    return reads;
}

struct TVox1500Case {
    int Family;
    int ModelCode;
    // The identity line up to the serial number: model and firmware of the identity word.
    const char* Identity;
};

void PrintTo(const TVox1500Case& c, std::ostream* os)
{
    *os << "family " << c.Family << " model " << c.ModelCode;
}

class Vox1500Session : public TSessionFixture, public testing::WithParamInterface<TVox1500Case> {
protected:
    ~Vox1500Session() override { Close(); }

    // Distinct values in the registers of the Edit rows that the preset leaves 0, apart from
    // those that change the scaling, the layout or the motor's state.
    void SeedEditRegisters(vxsim::TSimMotor& motor, int family)
    {
        const std::set<int> special{2, 17, 19, 35, 36, 37, 39, 42, 105, 113, 155, 157, 211, 225, 226, 236, 237};
        const vx::ParamListDirectory& lists = *vx::FamilyParamLists(family);
        for (int i = 0; i < lists.Pages().RowCount; ++i) {
            const vx::InitParamRow& row = lists.Pages().FirstRow[i];
            const int reg = row[vx::colRegister].Int;
            if (row[vx::colControlCode].Int == vx::ccEdit && reg > 2 && reg < 200 && !special.contains(reg) &&
                motor.Register(reg) == 0)
                motor.SetRegister(reg, 100 + reg);
        }
    }

    // The controls below register 256, the Info rows among them, that do not show the
    // motor's value of their field.
    std::vector<std::string> Mismatches() const { return ControlsOffTheMotorValues(*Window, *Motor, 1, true); }

    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < Window->pcParams->count(); ++i)
            if (Window->pcParams->isTabVisible(i))
                tabs.push_back(Window->pcParams->tabText(i).toStdString());
        return tabs;
    }

    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::unique_ptr<TVox1500RecordingQueue> Recorder;
};

} // namespace

TEST_P(Vox1500Session, IdentityPagesInitialReadsAndValues)
{
    const TVox1500Case& c = GetParam();
    Motor = MotorOn(1, c.Family).Motor();
    Motor->SetRegister(204, Vox1500SessionSerial);
    Motor->SetRegister(203, c.ModelCode);
    SeedEditRegisters(*Motor, c.Family);
    Seed("ComPort", 0);
    Seed("Baudrate", 1);
    Start();
    // The queue is swapped before the window handles the thread's first message.
    Recorder = std::make_unique<TVox1500RecordingQueue>(*Window->Link());
    Window->SetComQueue(Recorder.get());
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Window->FMotorFamily == c.Family && Window->FSerialNumber == Vox1500SessionSerial &&
                   Window->ControlCount() == 369;
        },
        30000))
        << Window->FMotorFamily;
    EXPECT_EQ(Window->FModelCode, c.ModelCode);
    EXPECT_EQ(Window->FStatusText.rfind(std::string("G") + c.Identity + " ( 2.11,SN: 314159)", 0), 0u)
        << Window->FStatusText;

    // "I/O Setup" stays hidden without the module; the window's own sheets follow.
    const std::vector<std::string> tabs = Tabs();
    ASSERT_GE(tabs.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(tabs.begin(), tabs.begin() + 5),
              (std::vector<std::string>{"Main", "Registers", "Advanced", "Filter parameters", "Tests"}));
    EXPECT_FALSE(Window->paTestControls_frame->isHidden());
    EXPECT_EQ(Window->paTestControls_frame->title().toStdString(), "Test Settings");
    EXPECT_FALSE(Window->paBigVoxZero->isHidden());

    // After the identification's own reads, from the first read of 237 on.
    const std::vector<TVox1500Request> expected = Vox1500InitialReads(c.Family);
    std::vector<TVox1500Request> initial;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const std::vector<TVox1500Request> recorded = Recorder->Requests();
            const auto first = std::find(recorded.begin(), recorded.end(), expected.front());
            initial.assign(first, recorded.end());
            return initial.size() >= expected.size();
        },
        30000));
    initial.resize(expected.size());
    EXPECT_EQ(initial, expected);

    EXPECT_TRUE(WaitUntil([&] { return Mismatches().empty(); }, 40000)) << testing::PrintToString(Mismatches());
    EXPECT_EQ(Window->FMotorFamily, c.Family) << "the window stays on the motor's family";
}

INSTANTIATE_TEST_SUITE_P(Families, Vox1500Session,
                         testing::Values(TVox1500Case{22, 18, "VOX1500"}, TVox1500Case{22, 22, "VOX1500-D5/D6"},
                                         TVox1500Case{102, 48, "WZ501K3"}, TVox1500Case{110, 50, "WZ502K3"},
                                         TVox1500Case{38, 24, "VOX3000"}, TVox1500Case{118, 52, "WZ503K3"},
                                         TVox1500Case{126, 54, "WZ505K3"}),
                         [](const testing::TestParamInfo<TVox1500Case>& info) {
                             return "Family" + std::to_string(info.param.Family) + "Model" +
                                    std::to_string(info.param.ModelCode);
                         });
