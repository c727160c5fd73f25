#pragma once
// Main windows with their session: the settings in a private config folder, COM ports mapped
// to pseudo-terminals (silent, or with a simulated motor), the modal dialogs answered by the
// test, the boxes recorded.
#include "MainWindowTestKit.h"
#include "PtyPair.h"
#include "ScopedEnv.h"
#include "SimLine.h"
#include "TempDir.h"
#include "mainwindow/MainWindow.h"
#include "plov/gui/ProgrammingForms.h"
#include "ui/ModalRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vxsim {
class TSimModule;
}

namespace vxtest {

// Answers the modal dialogs in place of the user, and records which were shown.
class TModalAnswers {
public:
    TModalAnswers();
    ~TModalAnswers();
    // The answer for dialogs of that object name ("Form2", "frmConnHelp" ...): the function
    // may press a button of the dialog and returns the result.
    std::map<std::string, std::function<int(QDialog&)>> Answers;
    std::vector<std::string> Shown;
    // Texts of the message dialogs shown (Form2).
    std::vector<std::string> MsgDialTexts;

private:
    vx::TModalHook FFormer;
};

// The password setup dialog answered with protection on and the password typed twice.
void AnswerPasswordSetupWith(TModalAnswers& modal, const std::string& password);
// The password question of a protected program answered with OK and the password.
void AnswerUnlockWithPassword(TModalAnswers& modal, const std::string& password);

// Counts the editor's online changes: the window tells it at every motor found and lost.
class TOnlineEditor : public vx::IProgramEditor {
public:
    void SetOnline(bool online) override { (online ? Found : Lost)++; }
    int Found = 0, Lost = 0;
};

// The value's bits under the mask.
std::int32_t Masked(std::int32_t value, std::uint32_t mask);

// The controls that show a register from firstRegister to 255 and do not show the motor's value
// of their field; the Info rows among them only when withInfo is set.
std::vector<std::string> ControlsOffTheMotorValues(const vx::TfrmVeltrix& window, const vxsim::TSimMotor& motor,
                                                   int firstRegister, bool withInfo);

// Fits a big servo's built-in module (type 0 fits none) and, when asked, its absolute encoder
// (bit 31 of register 105); the module fitted, or none.
std::shared_ptr<vxsim::TSimModule> FitBigServoOptions(vxsim::TSimMotor& motor, int family, int module, bool absEncoder);

class TSessionFixture : public testing::Test {
protected:
    TSessionFixture();
    ~TSessionFixture() override;

    // The settings file the window reads and writes.
    std::unique_ptr<vx::TSettingsStore> Settings() const;
    // COMn mapped to a path.
    void MapCom(int n, const std::string& path);
    // A simulated motor on COMn (family 0 unless told).
    vxsim::TSimLine& MotorOn(int n, int family = 0);
    // A pseudo-terminal without a motor on COMn.
    void SilentOn(int n);
    // A simulated motor on 127.0.0.2 over UDP (family 0 unless told).
    vxsim::TSimLine& MotorOnUdp(int family = 0);
    // Switches the started window to the IP entry, types the address and presses Enter,
    // declining to put the address into the address book.
    void EnterIpAddress(const std::string& address);

    // Creates the window (constructor only); with RealForms set, with the forms of graphical
    // programming as the program makes them.
    void Create();
    // Creates the window and runs its start step.
    void Start(const std::string& fileName = "");
    // Creates the window with this program editor and the recorded boxes as its peers (the
    // window must go before the editor does).
    void CreateWithEditor(vx::IProgramEditor& editor);
    // Distinct values (100 + the register) in the motor for the registers below 256 that only
    // edits show, apart from the special ones; returns the registers seeded.
    std::set<int> SeedEditRegisters(vxsim::TSimMotor& motor, const std::set<int>& special);
    // The controls that show a register below 256 and not the motor's value of it (Info rows,
    // unbound controls and the registers fed otherwise left out).
    std::vector<std::string> ControlsNotShowing(const vxsim::TSimMotor& motor) const;
    // Destroys the window as the program's end does.
    void Close();
    void Seed(const std::string& name, int value);

    // Generous: two loaded cores run two sessions and their simulated motors at once.
    bool WaitOnline(int timeoutMs = 60000);

    TTempDir Config;
    TScopedEnv Xdg{"XDG_CONFIG_HOME", Config.Str()};
    std::vector<std::unique_ptr<TScopedEnv>> Mappings;
    std::vector<std::unique_ptr<vxsim::TSimLine>> Lines;
    std::vector<std::unique_ptr<vxsim::TPtyPair>> Silent;
    std::map<int, TTestTable> Tables;
    TRecordingBoxes Boxes;
    TModalAnswers Modal;
    std::vector<vx::TMessage> OtherMessages;
    bool RealForms = false;
    // Before the window, which takes the docked editor along when it goes.
    std::unique_ptr<vx::TProgrammingForms> Programming;
    std::unique_ptr<vx::TfrmVeltrix> Window;
};

} // namespace vxtest
