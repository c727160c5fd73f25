// The program against a simulated Vox140 on COM1 at 19200 baud: identity, the controls after
// the initial reads, an entry written to the motor, the motor lost once and found again.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "mainwindow/StatusPanels.h"
#include "params/ParamControlEdit.h"
#include "platform/WindowMessages.h"

#include <QLineEdit>

#include <algorithm>
#include <set>

using namespace vxtest;

namespace {

constexpr int Vox140Serial = 123456;

class Vox140Test : public TSessionFixture {
protected:
    // The window asks its editor at the close: it goes before the editor does.
    ~Vox140Test() override { Close(); }

    void SetUp() override
    {
        vxsim::TSimLine& line = MotorOn(1);
        Motor = line.Motor();
        Motor->SetRegister(1, 0x0123);  // firmware 18.03
        Motor->SetRegister(153, 3);     // Vox140
        Motor->SetRegister(154, Vox140Serial);
        Motor->SetRegister(211, 7);
        CreateWithEditor(Editor);
    }

    std::shared_ptr<vxsim::TSimMotor> Motor;
    TOnlineEditor Editor;
};

} // namespace

TEST_F(Vox140Test, IdentityControlsWriteLostAndFound)
{
    Window->StartUp("");
    const std::set<int> special{1, 2, 14, 15, 17, 19, 35, 36, 37, 39, 42, 153, 154, 157, 158, 211};
    const std::set<int> seeded = SeedEditRegisters(*Motor, special);
    ASSERT_FALSE(seeded.empty());
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == Vox140Serial; }, 20000));
    EXPECT_EQ(Window->FMotorFamily, 0);
    EXPECT_EQ(Window->FModelCode, 3);
    // The language texts are still empty: model, version and serial number in their places.
    EXPECT_EQ(Window->FStatusText, "GVOX140 ( 18.03,SN: " + std::to_string(Vox140Serial) + ") ") << Window->FProgressPercent;
    EXPECT_EQ(Window->FMotorFirmwareText, "18.03");
    EXPECT_EQ(Window->FirmwareDialog().FMotorVersion, 1803);

    // Every control shows the motor's value once the initial reads are through.
    const bool allShown = WaitUntil([&] { return ControlsNotShowing(*Motor).empty(); }, 30000);
    EXPECT_TRUE(allShown) << testing::PrintToString(ControlsNotShowing(*Motor));
    const vx::CParamControl* command = Window->FindControlByRegister(211);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->GetValue(), Masked(7, command->Mask()));

    // "Max velocity" 1000 RPM reaches register 5 in counts per sample.
    auto* velocity = dynamic_cast<vx::CParamControlEdit*>(Window->FindControlByRegisterAndCaption(5, "Max velocity"));
    ASSERT_NE(velocity, nullptr);
    ASSERT_NE(velocity->Entry(), nullptr);
    velocity->Entry()->setText("1000");
    velocity->EntryConfirmed();
    EXPECT_TRUE(WaitUntil([&] { return Motor->Register(5) == 2097; }, 20000)) << Motor->Register(5);

    // The motor goes silent: the lost state once; it answers again: found by itself.
    const int lostBefore = Editor.Lost;
    const int foundBefore = Editor.Found;
    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    ASSERT_TRUE(WaitUntil([&] { return Window->StatusPanelText().rfind("R*** ", 0) == 0; }, 10000));
    // Failed attempts go on meanwhile; none of them reports the loss again.
    const int attempts = Window->Link()->FConnectFailures;
    EXPECT_TRUE(WaitUntil([&] { return Window->Link()->FConnectFailures >= attempts + 3; }, 30000));
    EXPECT_EQ(Editor.Lost - lostBefore, 1);
    Motor->ClearFault();
    ASSERT_TRUE(WaitOnline(30000));
    EXPECT_EQ(Editor.Found - foundBefore, 1);
    EXPECT_TRUE(WaitUntil([&] { return Window->StatusPanelText().rfind("GVOX140", 0) == 0; }, 20000));
}
