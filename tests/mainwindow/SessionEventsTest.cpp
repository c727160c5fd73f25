// Link events as the protocol thread reports them, on a window whose thread never runs: the
// family decoding of the identity word, the lost motor reported once, progress, activation,
// the online controls and the hot keys.
#include "SessionKit.h"
#include "WaitUntil.h"
#include "mainwindow/ConnectingSplash.h"
#include "platform/WindowMessages.h"
#include "ui/MsgDial.h"

#include <QApplication>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace vxtest;

namespace {

// Hands link, progress and connect-state messages to a window and checks the state they leave
// behind. Link dispatches its message directly, so the result can be read on the next line.
// Messages sent with PostMessage wait in the queue and need Drain before anything is checked. The
// window is created but not started, so the link messages come from the tests themselves. Tests
// also set flags and controls by hand, to tell a message that was handled from one that was
// ignored.
class EventsTest : public TSessionFixture {
protected:
    void SetUp() override
    {
        // The families that the identity words below switch to need page tables, and these have to
        // be in place before the window is created.
        for (int family : {1, 6, 14, 17})
            Tables[family].Pages = {PageRow("Main"), EditRow("Speed", 5, 0, 1.0)};
        Create();
        Window->SwitchMotorFamily(0);
        // Messages left over from the creation and the family switch are handled here, so that
        // they do not mix with those of the test.
        Drain();
    }

    void Link(int code, std::intptr_t lParam)
    {
        vx::TMessage message;
        message.Code = vx::WM_VX_LINK;
        message.WParam = code;
        message.LParam = lParam;
        Window->Dispatch(message);
    }
};

} // namespace

TEST_F(EventsTest, FamilyOfTheIdentityWord)
{
    // Shifted right by 14 bits the words give the c of the note below. 0x8000 gives 2 and 0x18000
    // gives 6, both family 6; 0x4000 gives 1 and 0x14000 gives 5, both family 1. For 0, 14 and 17
    // the family equals c.
    const std::pair<std::intptr_t, int> cases[] = {
        {0x8000, 6}, {0x18000, 6}, {0x4000, 1}, {0x44000, 17}, {0x14000, 1}, {0x0000, 0}, {0x38000, 14},
    };
    for (const auto& [word, family] : cases) {
        // Takes the window offline first, so that the online flag checked below comes from this
        // identity word. The argument 1 makes the loss count even if one was reported before.
        Link(vx::lkLost, 1);
        // The firmware version shares the word with the family bits: 0x8000 and 0x0123 travel as
        // 0x8123.
        Link(vx::lkIdentified, word | 0x0123);
        EXPECT_EQ(Window->FMotorFamily, family) << std::hex << word;
        EXPECT_TRUE(Window->FOnline);
        EXPECT_EQ(Window->FFirmwareVersion, 0x0123);
        EXPECT_EQ(vx::TfrmVeltrix::LastLinkCode, vx::lkIdentified);
    }
    // c = 30: nothing at all, not even the identity display.
    Link(vx::lkLost, 1);
    // A text of the test's own, which an identity display would overwrite.
    Window->SetStatusText("Gunchanged");
    Link(vx::lkIdentified, 0x78000);
    // Family 14 is left from the last case above (0x38000), not decoded from this word.
    EXPECT_EQ(Window->FMotorFamily, 14);
    EXPECT_FALSE(Window->FOnline);
    EXPECT_EQ(Window->FStatusText, "Gunchanged");
    EXPECT_EQ(vx::TfrmVeltrix::LastLinkCode, vx::lkLost);
}

TEST_F(EventsTest, ALostMotorIsReportedOnce)
{
    Link(vx::lkIdentified, 0x0123);
    ASSERT_TRUE(Window->FOnline);
    Link(vx::lkLost, 0);
    EXPECT_FALSE(Window->FOnline);
    // Set by hand, without a new identification, so that a second handling of the loss would show
    // as the flag dropping again.
    Window->FOnline = true;
    Link(vx::lkLost, 0);
    EXPECT_TRUE(Window->FOnline);  // ignored
    Link(vx::lkLost, 1);
    EXPECT_FALSE(Window->FOnline);  // after a port change it is handled again
}

TEST_F(EventsTest, ResetAndBackAndTheHourglass)
{
    Link(vx::lkIdentified, 0x0123);
    Link(vx::lkResetting, 0);
    EXPECT_TRUE(Window->FReconnecting);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    Link(vx::lkBackAfterReset, 0);
    EXPECT_FALSE(Window->FReconnecting);
    // Qt stacks override cursors, so null here means that the hourglass was taken off as often as
    // it was put on.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Link(vx::lkErrorCount, 4);
    EXPECT_EQ(Window->FComErrors, 4);
}

TEST_F(EventsTest, ProgressRunsItsEndTimerOnce)
{
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 150, 87);
    Drain();
    // 150 is cut to 100, and reaching 100 starts the end timer.
    EXPECT_EQ(Window->FProgressPercent, 100);
    EXPECT_TRUE(Window->tiProgress->isActive());
    EXPECT_TRUE(Window->FProgressComplete);
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 100, 400);
    Drain();
    EXPECT_TRUE(Window->tiProgress->isActive());
    // Set while the progress still has the status panel. The text shows there once the timer has
    // ended and the percentage is back at -1.
    Window->SetStatusText("Gidentity");
    ASSERT_TRUE(WaitUntil([&] { return !Window->tiProgress->isActive(); }, 5000));
    EXPECT_EQ(Window->FProgressPercent, -1);
    EXPECT_EQ(Window->StatusPanelText(), "Gidentity");
    vx::PostMessage(Window->Window(), vx::WM_VX_PROGRESS, 40, 0);
    Drain();
    // A value below 100 shows as a number and does not start the timer.
    EXPECT_FALSE(Window->tiProgress->isActive());
    EXPECT_EQ(Window->StatusPanelText(), "40");
}

TEST_F(EventsTest, ActivationShowsTheVersionAndHidesTheModelItems)
{
    Window->FormActivate();
    EXPECT_EQ(Window->Label1->text().toStdString(), "Veltrix Version: 1.60.042");
    for (const auto& item : Window->ModelItems())
        EXPECT_FALSE(item.Action->isVisible());
    // Shown by hand: activation must both hide the splash and suppress it, so that the search
    // message below cannot bring it back.
    Window->FSplash->show();
    Window->FormActivate();
    EXPECT_FALSE(Window->FSplash->isVisible());
    EXPECT_TRUE(Window->FSplash->FSuppressed);
    vx::PostMessage(Window->Window(), vx::WM_VX_CONNECTSTATE, 0, vx::cnSearching);
    Drain();
    EXPECT_FALSE(Window->FSplash->isVisible());
    // Choosing a baud rate lets it show again.
    Window->BaudrateClick(2);
    vx::PostMessage(Window->Window(), vx::WM_VX_CONNECTSTATE, 0, vx::cnSearching);
    Drain();
    EXPECT_TRUE(Window->FSplash->isVisible());
}

TEST_F(EventsTest, OnlineControlsChangeOnlyWithTheirArguments)
{
    Window->SetOnlineControls(true, 255);
    EXPECT_TRUE(Window->Motor1->menuAction()->isVisible());
    EXPECT_FALSE(Window->Offline1->menuAction()->isVisible());
    EXPECT_FALSE(Window->View1->menuAction()->isVisible());
    // Hidden behind the method's back. The next call has the same arguments and must return
    // without touching the menu, which therefore stays hidden.
    Window->Motor1->menuAction()->setVisible(false);
    Window->SetOnlineControls(true, 255);
    EXPECT_FALSE(Window->Motor1->menuAction()->isVisible());
    Window->tbAutoScan->setEnabled(false);
    Window->SetOnlineControls(false, 255);
    EXPECT_FALSE(Window->tbAutoScan->isEnabled());
    // The second argument alone differs from the last call, and that is enough for the controls to
    // be set again.
    Window->SetOnlineControls(false, 0);
    EXPECT_TRUE(Window->tbAutoScan->isEnabled());
}

TEST_F(EventsTest, HotKeys)
{
    Window->FormKeyUp(Qt::Key_Escape);
    EXPECT_TRUE(Window->FCommPanelCollapsed);
    EXPECT_EQ(Window->CategoryPanel1->height(), 29);
    EXPECT_EQ(Window->CategoryPanel1->title().toStdString(), "Communication settings - Click here to expand");
    Window->CategoryPanel1Expand();
    EXPECT_EQ(Window->CategoryPanel1->height(), 87);
    // isVisibleTo asks whether the control would show if the panel did, so the window itself need
    // not be on screen.
    EXPECT_TRUE(Window->cbBaudrate->isVisibleTo(Window->CategoryPanel1));
    EXPECT_FALSE(Window->ComboBoxEx1->isVisibleTo(Window->CategoryPanel1));

    // Ctrl+R: the save question only while the setup is unsaved (not for the link's own mark);
    // No reloads; a closed question ends the command.
    std::vector<std::string> loaded;
    Window->FLoadSetupFile = [&](const std::string& file) { loaded.push_back(file); };
    Window->FOpenDialogFile = "/setups/last.vxs";
    Window->Link()->FModified = true;
    // Ctrl counts as held from here until its key-up at the end of the test, so the R and M
    // key-ups in between are taken as shortcuts.
    Window->FormKeyDown(Qt::Key_Control);
    Window->FormKeyUp(Qt::Key_R);
    EXPECT_TRUE(Modal.MsgDialTexts.empty());
    EXPECT_EQ(loaded, std::vector<std::string>{"/setups/last.vxs"});
    Window->FSetupUnsaved = true;
    Window->FormKeyUp(Qt::Key_R);
    EXPECT_EQ(Modal.MsgDialTexts, std::vector<std::string>{Window->MsgText(2130)});
    // The question had no answer prepared and counts as closed, so no second load followed.
    EXPECT_EQ(loaded.size(), 1u);
    Modal.Answers["Form2"] = [](QDialog& dialog) {
        auto& form = static_cast<vx::TForm2&>(dialog);
        // Button3 is the No of the question: the file is loaded again and the changes are not
        // saved.
        form.Button3->click();
        return form.FResult;
    };
    Window->FormKeyUp(Qt::Key_R);
    EXPECT_EQ(Modal.MsgDialTexts.size(), 2u);
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(Boxes.Shown.empty());
    // Ctrl+M without the register tool: nothing, and the link is not paused.
    TScopedEnv noTool("ProgramFiles", Config.Str());
    const int state = Window->Link()->FState;
    Window->FormKeyUp(Qt::Key_M);
    EXPECT_EQ(Window->Link()->FState.load(), state);
    EXPECT_FALSE(Window->Link()->FClosePort.load());
    Window->FormKeyUp(Qt::Key_Control);
    EXPECT_FALSE(Window->FCtrlDown);
}

TEST_F(EventsTest, AFoundMotorClosesTheSelectionDialog)
{
    auto* selection = Window->findChild<QDialog*>("frmMotorModuleSelection");
    ASSERT_NE(selection, nullptr);
    selection->show();
    vx::PostMessage(Window->Window(), vx::WM_VX_CONNECTSTATE, 0, vx::cnConnected);
    Drain();
    EXPECT_FALSE(selection->isVisible());
    // The dialog ends as if cancelled, so its caller does not take a found motor for a choice made
    // by the user.
    EXPECT_EQ(selection->result(), QDialog::Rejected);
}

TEST_F(EventsTest, TheMotorPictureOpensItsMenu)
{
    Window->show();
    // Raises the signal of a right click on the picture. The menu is open when emit returns, so it
    // is opened without waiting for a choice.
    emit Window->imMotor->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(Window->pmMotor->isVisible());
    Window->pmMotor->hide();
}
