// Unlocking a protected program on a stepper motor against the simulated motor: a wrong
// password is reported and asked again next time, the right one unlocks and is resent after a
// reconnect without asking, a cancel stops the asking, and another motor is asked afresh.
#include "SessionKit.h"
#include "SimPresets.h"
#include "SimProgramModule.h"
#include "WaitUntil.h"
#include "link/ComThread.h"
#include "mainwindow/dialogs/PasswordEntry.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>

using namespace vxtest;

namespace {

constexpr std::int32_t ProtectedBit = 1 << 8;  // register 25 of the steppers

class UnlockSessionTest : public TSessionFixture {
protected:
    void SetUp() override
    {
        vxsim::TSimLine& line = MotorOn(1, 1);
        Motor = line.Motor();
        Motor->SetRegister(152, 4711);
        Motor->SetRegister(1, vxsim::SimIdentity::Stepper1 + 10);  // firmware 60: unlockable
        Program = vxsim::TSimProgramModule::Install(*Motor, 1);
        Start();
        ASSERT_TRUE(WaitOnline());
        ASSERT_TRUE(WaitUntil([&] { return Window->FSerialNumber == 4711; }, 30000));
        ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue; }, 30000));
        ASSERT_GT(Window->FFirmwareVersion, 50);
        AnswerPasswordSetupWith(Modal, "abc123");
    }

    // The password set in the motor, and the program reported protected as after a connect.
    void ProtectInMotor()
    {
        Window->miPasswZupClick();
        ASSERT_EQ(Program->Password(), "abc123");
        ASSERT_TRUE(Motor->Register(25) & ProtectedBit);
        Window->Link()->FProgramProtected = true;
    }

    void AnswerUnlockWith(const char* password) { AnswerUnlockWithPassword(Modal, password); }

    int Prompts() const { return static_cast<int>(std::count(Modal.Shown.begin(), Modal.Shown.end(), "Form5")); }

    std::shared_ptr<vxsim::TSimMotor> Motor;
    std::shared_ptr<vxsim::TSimProgramModule> Program;
};

TEST_F(UnlockSessionTest, WrongPasswordIsReportedAndTheRightOneUnlocks)
{
    ProtectInMotor();
    vx::ComThread& link = *Window->Link();
    // Setting a password does not count as having unlocked with it.
    ASSERT_FALSE(link.FPasswordAccepted);

    AnswerUnlockWith("wrong1");
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 1);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Wrong password entered...");
    EXPECT_TRUE(Motor->Register(25) & ProtectedBit);
    EXPECT_FALSE(link.FPasswordAccepted);
    EXPECT_FALSE(Window->miPasswZup->isEnabled());
    // Not asked again by a connect: only when the user asks again, which clears the mark.
    EXPECT_TRUE(link.FUnlockCancelled);
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 1);
    link.FUnlockCancelled = false;

    AnswerUnlockWith("abc123");
    EXPECT_FALSE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 2);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_FALSE(Motor->Register(25) & ProtectedBit);
    EXPECT_TRUE(link.FPasswordAccepted);
    EXPECT_TRUE(Window->miPasswZup->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return link.FState == vx::csRunQueue; }, 10000));
}

TEST_F(UnlockSessionTest, AcceptedPasswordIsResentWithoutAskingForTheSameMotorOnly)
{
    ProtectInMotor();
    AnswerUnlockWith("abc123");
    ASSERT_FALSE(Window->UnlockProtectedProgram());

    // Protected again (as after a reset): the accepted password goes out again unasked.
    ProtectInMotor();
    EXPECT_FALSE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 1);
    EXPECT_FALSE(Motor->Register(25) & ProtectedBit);
    EXPECT_TRUE(Boxes.Shown.empty());

    // Another motor's serial number: nothing is resent, the user is asked.
    ProtectInMotor();
    vx::SendMessage(Window->Window(), vx::WM_VX_REGVALUE, 152, 999);
    EXPECT_FALSE(Window->Link()->FPasswordAccepted);
    Modal.Answers["Form5"] = [](QDialog& dialog) {
        static_cast<vx::TForm5&>(dialog).CancelClick();
        return dialog.result();
    };
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 2);
    EXPECT_TRUE(Motor->Register(25) & ProtectedBit);
}

TEST_F(UnlockSessionTest, AcceptedPasswordIsResentAfterAReconnect)
{
    ProtectInMotor();
    AnswerUnlockWith("abc123");
    ASSERT_FALSE(Window->UnlockProtectedProgram());
    ProtectInMotor();

    Motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    Motor->ClearFault();
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline; }, 30000));
    EXPECT_TRUE(WaitUntil([&] { return !(Motor->Register(25) & ProtectedBit); }, 30000));
    EXPECT_EQ(Prompts(), 1);
    EXPECT_FALSE(Window->Link()->FProgramProtected);
}

TEST_F(UnlockSessionTest, CancelStopsTheAskingUntilCleared)
{
    ProtectInMotor();
    Modal.Answers["Form5"] = [](QDialog& dialog) {
        static_cast<vx::TForm5&>(dialog).CancelClick();
        return dialog.result();
    };
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_TRUE(Window->Link()->FUnlockCancelled);
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 1);

    Window->Link()->FUnlockCancelled = false;
    AnswerUnlockWith("abc123");
    EXPECT_FALSE(Window->UnlockProtectedProgram());
    EXPECT_EQ(Prompts(), 2);
}

TEST_F(UnlockSessionTest, OtherFamiliesOnlyDisablePasswordSetup)
{
    Window->Link()->FProgramProtected = true;
    Window->FFirmwareVersion = 50;
    EXPECT_TRUE(Window->UnlockProtectedProgram());
    EXPECT_FALSE(Window->miPasswZup->isEnabled());
    EXPECT_EQ(Prompts(), 0);
}

} // namespace
