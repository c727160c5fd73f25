// The session against simulated motors: the boot loader's box, port and baud rate changes,
// the address box, repeated port failures and the flash-save warning after an online edit.
#include "ErrorBoxRecorder.h"
#include "SessionKit.h"
#include "SimModules.h"
#include "SimMotion.h"
#include "SimPresets.h"
#include "WaitUntil.h"
#include "link/gui/AutoScanForm.h"
#include "mainwindow/ConnHelp.h"
#include "mainwindow/WarningInfo.h"
#include "params/ParamControlCombo.h"
#include "platform/WindowMessages.h"
#include "ui/MsgDial.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include <termios.h>

using namespace vxtest;

namespace {

// Sessions of the whole window against motors simulated on numbered ports. A test sets up the
// lines and their registers first, since the link reads them once Start has run, then works the
// window's controls or handlers. Results arrive later from the link, so they are polled with
// WaitUntil. Modal dialogs are answered by handlers stored under the dialog's name, which run
// while the dialog is open, and message boxes are collected in Boxes.
class LinkTest : public TSessionFixture {
protected:
    // Presses the message dialog's middle button.
    void AnswerMsgDialMiddle()
    {
        // The key picks the dialog, and the static_cast relies on it: the handler must be stored
        // under the name of the form it casts to. The click sets FResult, which is then handed
        // back as the dialog's result.
        Modal.Answers["Form2"] = [](QDialog& dialog) {
            auto& form = static_cast<vx::TForm2&>(dialog);
            form.Button2->click();
            return form.FResult;
        };
    }
};

// Reads the speed from the terminal settings on the slave side of the line's pty, where a baud
// rate change becomes visible. The zeroed termios means a failed tcgetattr gives speed 0, which
// matches neither rate the tests expect.
speed_t SlaveSpeed(vxsim::TSimLine& line)
{
    termios tio{};
    tcgetattr(line.Pty()->SlaveFd(), &tio);
    return cfgetospeed(&tio);
}

} // namespace

TEST_F(LinkTest, BootLoaderShowsOneBoxEachTimeTheMotorIsFoundInIt)
{
    vxsim::TSimLine& line = MotorOn(1);
    auto motor = line.Motor();
    // The word is 0x801010E1: bit 31, bit 20 and 4321 (0x10E1) in the low bits, which the box must
    // show as the serial number. It is put together unsigned and cast at the end, as the register
    // takes a signed value.
    const std::int32_t bootWord = static_cast<std::int32_t>(0x80000000u | (1u << 20) | 4321u);
    motor->SetRegister(1, bootWord);
    AnswerMsgDialMiddle();
    Start();
    ASSERT_TRUE(WaitUntil([&] { return Modal.MsgDialTexts.size() == 1; }, 20000));
    const std::string& text = Modal.MsgDialTexts[0];
    EXPECT_NE(text.find("  1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nMotor SerNo: 4321\n\n"), std::string::npos) << text;
    EXPECT_EQ(std::count(Modal.Shown.begin(), Modal.Shown.end(), "frmUpdate"), 1);
    EXPECT_TRUE(Window->FirmwareDialog().FAutoStart);
    EXPECT_FALSE(vx::TfrmVeltrix::BootStateBusy);
    // Still in the boot loader: further attempts show no second box.
    const int failures = Window->Link()->FConnectFailures;
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FConnectFailures >= failures + 3; }, 30000));
    EXPECT_EQ(Modal.MsgDialTexts.size(), 1u);
    // Found normally, then in its boot loader again: a second box.
    motor->SetRegister(1, 0x0123);
    ASSERT_TRUE(WaitOnline());
    // The motor goes silent until the window is offline, so that it has to be found anew. The boot
    // word is set before the fault is cleared, which makes it the first thing the returning motor
    // can report.
    motor->SetFault({vxsim::TSimFault::Silence});
    ASSERT_TRUE(WaitUntil([&] { return !Window->FOnline; }, 30000));
    motor->SetRegister(1, bootWord);
    motor->ClearFault();
    EXPECT_TRUE(WaitUntil([&] { return Modal.MsgDialTexts.size() == 2; }, 30000));
}

// The port menu is filled when it is first opened: its mark is on the port chosen in the list
// before, also after a switch to Ethernet, which leaves the COM port's mark where it was.
TEST_F(LinkTest, ThePortMenuFirstOpenedMarksThePortChosenBefore)
{
    SilentOn(1);
    SilentOn(3);
    Start();
    // setCurrentIndex does not emit Qt's activated signal, so the change handler is called
    // directly after it. Index 3 is port 3, and index 0 further down is Ethernet.
    Window->cbComPort->setCurrentIndex(3);
    Window->cbComPortChange();
    Window->cbComPort->setCurrentIndex(0);
    Window->cbComPortChange();
    EXPECT_TRUE(Window->EthernetSelected());
    // popup returns at once, unlike exec, so the test can read the filled menu and hide it again.
    Window->COMPort1->popup(QPoint(0, 0));
    const QList<QAction*> items = Window->COMPort1->actions();
    Window->COMPort1->hide();
    ASSERT_EQ(items.size(), 256);
    // Collecting the indexes of the checked items catches a missing mark as well as a second one.
    // An item's index is its port number, up to 255.
    std::vector<int> checked;
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        if (items[i]->isChecked())
            checked.push_back(i);
    EXPECT_EQ(checked, std::vector<int>{3});
    EXPECT_EQ(items[255]->text(), "Comport 255");
    // A choice in the menu goes to the list and the link.
    items[1]->trigger();
    EXPECT_EQ(Window->cbComPort->currentIndex(), 1);
    EXPECT_EQ(Window->FComPortIndex, 1);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[3]->isChecked());
}

TEST_F(LinkTest, PortAndBaudRateChangesReopenTheLink)
{
    vxsim::TSimLine& first = MotorOn(1);
    // Different values in register 154 tell the two motors apart: 111 on port 1 and 333 on port 3.
    first.Motor()->SetRegister(154, 111);
    vxsim::TSimLine& third = MotorOn(3);
    third.Motor()->SetRegister(154, 333);
    Start();
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FSerialNumber == 111; }, 20000));
    Window->ComPortItems()[3]->trigger();
    EXPECT_EQ(Window->FComPortIndex, 3);
    EXPECT_TRUE(Window->ComPortItems()[3]->isChecked());
    EXPECT_EQ(Window->cbComPort->currentIndex(), 3);
    // FOnline alone could still be true from the first port. Only the serial number 333 shows that
    // the link has moved to the third line.
    ASSERT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FSerialNumber == 333; }, 20000));
    EXPECT_EQ(SlaveSpeed(third), static_cast<speed_t>(B19200));
    Window->FBaudItems[4]->trigger();
    EXPECT_EQ(Window->FBaudItems[4]->text().toStdString(), "115.200");
    EXPECT_EQ(Window->SelectedBaudRate(), 115200);
    // The new rate reaches the pty when the link reopens the port, some time after the menu click,
    // so it is polled.
    EXPECT_TRUE(WaitUntil([&] { return SlaveSpeed(third) == static_cast<speed_t>(B115200); }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return Window->FOnline; }, 20000));
    EXPECT_EQ(Window->cbBaudrate->currentText().toStdString(), "115.200");
}

TEST_F(LinkTest, ASecondPortFailureAfterAPortChangeShowsTheError)
{
    SilentOn(1);
    Start();
    // COM5 and COM6 map to nothing: their opens fail.
    Window->ComportClick(5);
    ASSERT_TRUE(WaitUntil([&] { return Window->FPortError; }, 20000));
    EXPECT_EQ(Window->FStatusText, "R*** 5.  ***");
    Window->ComportClick(6);
    // The click itself has to clear the flag. Otherwise the next wait would pass at once on the
    // failure of port 5.
    EXPECT_FALSE(Window->FPortError);
    ASSERT_TRUE(WaitUntil([&] { return Window->FPortError; }, 20000));
    EXPECT_EQ(Window->FStatusText, "R*** 6.  ***");
}

TEST_F(LinkTest, TheAddressBoxTakesAllAndOneTo254Only)
{
    // "All" is matched with its exact case and gives 255, while a typed "255" is refused. Blanks,
    // signs and trailing letters are refused too, so " 7" and "7a" do not become 7.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"All", 255}, {"1", 1}, {"254", 254}, {"0", std::nullopt}, {"255", std::nullopt}, {"502", std::nullopt},
        {"-1", std::nullopt}, {" 7", std::nullopt}, {"7a", std::nullopt}, {"", std::nullopt}, {"all", std::nullopt},
    };
    for (const auto& [text, address] : cases)
        EXPECT_EQ(vx::TfrmVeltrix::ParseMotorAddress(text), address) << text;

    vxsim::TSimLine& line = MotorOn(1);
    line.Motor()->SetAddress(9);
    Start();
    Window->tbAddress->setEditText("502");
    Window->tbAddressChange();
    // A refused entry shows one box and puts the selection back to "All".
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Window->tbAddress->currentText().toStdString(), "All");
    // The list holds "All" at index 0 and then the addresses, so index 9 is address 9, the one the
    // motor was given.
    Window->tbAddress->setCurrentIndex(9);
    Window->tbAddressChange();
    ASSERT_TRUE(WaitOnline());
    // The link may be online at "All" already; the chosen address is taken at its next pass.
    EXPECT_TRUE(WaitUntil([&] { return Window->Link()->Address() == 9; }, 10000)) << Window->Link()->Address();
    EXPECT_FALSE(Window->Link()->Port().FIpMode);
    // A rejected entry does not join the list.
    Window->tbAddress->lineEdit()->setText("abc");
    PressKey(Window->tbAddress->lineEdit(), Qt::Key_Return);
    // 255 entries are "All" and 1 to 254. An editable combo box by default adds the typed text on
    // Return, which would make it 256.
    EXPECT_EQ(Window->tbAddress->count(), 255);
}

TEST_F(LinkTest, EditingIoTypeOnlineSetsTheFlashSaveWarning)
{
    MotorOn(1);
    Start();
    ASSERT_TRUE(WaitOnline());
    // The edit waits until the link runs its queue and the serial number has been read, so that it
    // falls into normal online operation and not into the identification.
    ASSERT_TRUE(WaitUntil([&] { return Window->Link()->FState == vx::csRunQueue && Window->FSerialNumber != -1; }, 20000));
    auto* ioType = dynamic_cast<vx::CParamControlCombo*>(Window->FindControlByCaption("I/O Type"));
    ASSERT_NE(ioType, nullptr);
    QComboBox* combo = ioType->ComboBox();
    ASSERT_NE(combo, nullptr);
    // The new index must differ from the present one to count as an edit: from 1 it goes to 2,
    // from anything else to 1.
    const int other = combo->currentIndex() == 1 ? 2 : 1;
    combo->setCurrentIndex(other);
    // activated is the signal for a user's choice and setCurrentIndex does not send it, so it is
    // emitted by hand.
    emit combo->activated(other);
    const std::string title = "Save in flash is required";
    ASSERT_TRUE(WaitUntil([&] { return Window->WarningPanelText().find(title) != std::string::npos; }, 20000))
        << Window->WarningPanelText();
    // rfind with position 0 is a test for the beginning of the text, used again for the listed
    // warning below.
    EXPECT_EQ(Window->WarningPanelText().rfind("R", 0), 0u);
    EXPECT_TRUE(Window->FWarnings[0]);
    std::vector<std::string> listed;
    // The handler fills listed by reference while stbInfoClick runs, so both must stay in scope
    // until that call returns.
    Modal.Answers["frmWarningInfo"] = [&](QDialog& dialog) {
        auto& list = static_cast<vx::TfrmWarningInfo&>(dialog);
        listed = list.ListedTexts();
        EXPECT_TRUE(list.btnClose->isVisibleTo(&list));
        return 1;
    };
    Window->stbInfoClick();
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[0], title);
    EXPECT_EQ(listed[1].rfind("Some parameters only have effect when the motor is powered up.", 0), 0u);
    EXPECT_NE(listed[1].find("\n\tI/O Type\n"), std::string::npos);
}

TEST_F(LinkTest, ConnectionHelpLoadsFirmwareForTheChosenMotor)
{
    SilentOn(1);
    Start();
    // Stays -1 if the guide is not shown, so the check for 106 also proves that the handler ran.
    int guideResult = -1;
    Modal.Answers["frmConnHelp"] = [&](QDialog& dialog) {
        auto& guide = static_cast<vx::TfrmConnHelp&>(dialog);
        guide.ComboBox1->setCurrentIndex(guide.ComboBox1->findText("DUL85/RUK43x"));
        guide.Button3->click();
        guideResult = guide.result();
        return guideResult;
    };
    Window->miConnHelpClick();
    EXPECT_EQ(guideResult, 106);
    EXPECT_EQ(Window->FirmwareDialog().FMotorFamily, 17);
    // Modal.Shown keeps growing during the test. The same count of 1 after the second guide
    // therefore means that Close opened no further update dialog.
    EXPECT_EQ(std::count(Modal.Shown.begin(), Modal.Shown.end(), "frmUpdate"), 1);
    EXPECT_TRUE(Window->FirmwareDialog().FAutoStart);
    EXPECT_EQ(Window->FirmwareDialog().ComPort(), 1);
    EXPECT_EQ(Window->FirmwareDialog().BaudRate(), 19200);
    // Close: nothing but the opacity.
    Modal.Answers["frmConnHelp"] = [](QDialog& dialog) {
        static_cast<vx::TfrmConnHelp&>(dialog).btnClose->click();
        return dialog.result();
    };
    Window->miConnHelpClick();
    EXPECT_EQ(std::count(Modal.Shown.begin(), Modal.Shown.end(), "frmUpdate"), 1);
    // The guide's initial result without a choice is 100.
    vx::TfrmConnHelp fresh;
    EXPECT_EQ(fresh.FButton3Result, 100);
    EXPECT_EQ(vx::TfrmConnHelp::ResultForItem(13), 116);
    EXPECT_EQ(vx::TfrmConnHelp::ResultForItem(-1), 0);
}

TEST_F(LinkTest, AnExceptionInAHandlerShowsTheErrorBoxAndTheProgramGoesOn)
{
    TErrorBoxRecorder errors;
    Create();
    Window->SetOtherMessageHandler([](vx::TMessage& message) {
        if (message.Code == vx::WM_VX_ENCODERRANGE)
            throw std::runtime_error("encoder range out of order");
    });
    // Both messages are queued before Drain runs. The progress message is handled second, so its
    // effect shows that the loop outlived the exception.
    vx::PostMessage(Window->Window(), vx::WM_VX_ENCODERRANGE, 0, 0);
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 150, 400);
    Drain();
    ASSERT_EQ(errors.Texts().size(), 1);
    EXPECT_TRUE(errors.Texts()[0].contains("encoder range out of order"));
    // The posted value 150 ends up as 100 percent.
    EXPECT_EQ(Window->FProgressPercent, 100);
    EXPECT_TRUE(Window->tiProgress->isActive());
}

TEST_F(LinkTest, AutoScanTakesThePortAndAddressChosen)
{
    SilentOn(1);
    vxsim::TSimLine& third = MotorOn(3);
    third.Motor()->SetAddress(9);
    // Without answers to broadcasts this motor has to be called by its own address, so reaching
    // serial number 999 depends on the scanned address 9 being taken over.
    third.Motor()->SetIgnoreBroadcast(true);
    third.Motor()->SetRegister(154, 999);
    Start();
    int scannedAt = 0;
    // Stands in for the scan dialog: it receives the current baud rate and returns an accepted
    // choice of port 3 and address 9.
    Window->FAutoScanRunner = [&](int baud) {
        scannedAt = baud;
        // The link is paused while the scan owns the ports.
        EXPECT_EQ(Window->Link()->FState.load(), vx::csIdle);
        return vx::TAutoScanChoice{true, 3, 9};
    };
    Window->tbAutoScanClick();
    EXPECT_EQ(scannedAt, 19200);
    EXPECT_EQ(Window->FComPortIndex, 3);
    EXPECT_EQ(Window->tbAddress->currentText().toStdString(), "9");
    EXPECT_TRUE(WaitUntil([&] { return Window->FOnline && Window->FSerialNumber == 999; }, 30000));
    EXPECT_EQ(Window->Link()->Address(), 9);
    // Cancel: the port shown stays, the link resumes.
    Window->FAutoScanRunner = [](int) { return vx::TAutoScanChoice{}; };
    // The runner now returns a default TAutoScanChoice, which counts as a cancelled scan.
    Window->tbAutoScanClick();
    EXPECT_EQ(Window->FComPortIndex, 3);
    EXPECT_TRUE(WaitUntil([&] { return Window->FOnline; }, 30000));
}

TEST_F(LinkTest, TheModuleFoundNamesItsVersionInTheIdentityLine)
{
    vxsim::TSimLine& line = MotorOn(1);
    vxsim::TSimModule::Fit(*line.Motor(), vxsim::SimModuleType::Profibus, 0);
    Start();
    ASSERT_TRUE(WaitOnline());
    // The version byte 0x30 appears in the status text as 3.00. The text is polled separately
    // because it may follow the byte later.
    EXPECT_TRUE(WaitUntil([&] { return Window->FModuleVersionByte == 0x30; }, 20000));
    EXPECT_TRUE(WaitUntil([&] { return Window->FStatusText.find("3.00)") != std::string::npos; }, 20000))
        << Window->FStatusText;
}

// The simulated modules carry firmware that works with the simulated motors' firmware; a module
// older than the motor's protocol still gets the firmware warning.
TEST_F(LinkTest, SimulatedModulesConnectWithoutTheFirmwareWarningAndAnOldOneGetsIt)
{
    struct TCase {
        int Family;
        int Module;
        int VersionByte;  // 0: as the simulator fits it
        bool Warned;
    };
    // The first six cases keep the version byte the simulator fits and expect no warning. The last
    // two replace it with 0x21 and 0x12 and expect one.
    for (const TCase& c : {TCase{0, 1, 0, false}, TCase{0, 2, 0, false}, TCase{0, 3, 0, false}, TCase{0, 4, 0, false},
                           TCase{0, 5, 0, false}, TCase{6, 2, 0, false}, TCase{0, 2, 0x21, true},
                           TCase{6, 3, 0x12, true}}) {
        // Names the failing case in decimal, for example 0/2/33 for version byte 0x21.
        SCOPED_TRACE(std::to_string(c.Family) + "/" + std::to_string(c.Module) + "/" + std::to_string(c.VersionByte));
        vxsim::TSimLine& line = MotorOn(1, c.Family);
        vxsim::ApplyFactoryValues(*line.Motor(), c.Family, 4711);
        const auto module = vxsim::TSimModule::Fit(*line.Motor(), c.Module, c.Family);
        if (c.VersionByte != 0)
            module->SetVersionByte(static_cast<std::uint8_t>(c.VersionByte));
        Start();
        ASSERT_TRUE(WaitOnline());
        // The warning depends on the module's version, so both its type and a nonzero version byte
        // must have arrived before UpdateWarnings is called.
        ASSERT_TRUE(WaitUntil([&] { return Window->FModuleType == c.Module && Window->FModuleVersionByte != 0; }, 20000));
        Window->UpdateWarnings();
        EXPECT_EQ(Window->FWarnings[8], c.Warned);
        // Each round puts a new motor on port 1. The window closes first, while its line still
        // exists, then the line goes, and the mappings are removed newest first.
        Close();
        Lines.clear();
        while (!Mappings.empty())
            Mappings.pop_back();
    }
}
