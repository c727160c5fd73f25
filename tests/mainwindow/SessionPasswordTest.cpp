// The program password against the simulated motor: set and remembered for that motor only,
// forgotten for another, and a refused password reported as not set.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "platform/WindowMessages.h"


#include <fstream>
#include <iterator>

using namespace vxtest;

namespace {

class PasswordSessionTest : public TSessionFixture {
protected:
    void SetUp() override
    {
        vxsim::TSimLine& line = MotorOn(1, 17);
        Motor = line.Motor();
        Motor->SetRegister(152, 12345);  // the steppers' serial number
        Start();
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 12345; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 30000));
        AnswerPasswordSetupWith(Modal, "abc123");
    }
    std::shared_ptr<vxsim::TSimMotor> Motor;
};

TEST_F(PasswordSessionTest, SetPasswordIsRememberedForThatMotorOnly)
{
    Window->miPasswZupClick();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(Window->RememberedPassword(), "abc123");
    // Never written to the settings.
    Window->Registry()->Flush();
    const std::string settings = Config.Str() + "/Halvex/Veltrix.conf";
    std::ifstream file(settings);
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content.find("abc123"), std::string::npos);

    // The same motor found again keeps it; another motor's serial number forgets it.
    vx::SendMessage(Window->Window(), vx::WM_VX_REGVALUE, 152, 12345);
    EXPECT_EQ(Window->RememberedPassword(), "abc123");
    vx::SendMessage(Window->Window(), vx::WM_VX_REGVALUE, 152, 777);
    EXPECT_EQ(Window->RememberedPassword(), "");
    vx::SendMessage(Window->Window(), vx::WM_VX_REGVALUE, 152, 12345);
    EXPECT_EQ(Window->RememberedPassword(), "");
}

TEST_F(PasswordSessionTest, RefusedPasswordIsReportedAsNotSet)
{
    Motor->SetFault({vxsim::TSimFault::NoAck});
    Window->miPasswZupClick();
    Motor->ClearFault();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, vx::TfrmVeltrix::PasswordNotSetText);
    EXPECT_EQ(Window->RememberedPassword(), "");
}

} // namespace
