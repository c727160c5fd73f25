// Load Filter in the selector window: the warning and its silencing, the refusals, the stop of
// a running program, the scaling dialog on a divider change, and the wait for standstill with
// its cancel, judged from the messages the main window receives.
#include "filters/FilterSelector.h"
#include "filters/FilterUploadDialogs.h"
#include "platform/WindowMessages.h"
#include "ui/ModalRun.h"

#include "RecordingTarget.h"
#include "SelectorFiles.h"
#include "TempDir.h"
#include "WaitUntil.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using vx::TformFilterSelector;

// Keeps the captions of the boxes and gives the answer a test has set, so that one test can refuse
// and then accept the same question.
class TAnsweringBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon, vx::TBoxButtons) override
    {
        Captions.push_back(caption);
        return Answer;
    }
    std::vector<std::string> Captions;
    int Answer = vx::brOk;
};

class FilterSelectorUploadTest : public ::testing::Test {
protected:
    FilterSelectorUploadTest()
    {
        vxtest::WriteBytes(Dir / "manyfiltbig.dat", vxtest::LargeFile());
        vxtest::WriteBytes(Dir / "manyfilt.dat", vxtest::SmallFile());
        TformFilterSelector::TOptions options;
        options.Boxes = &Boxes;
        options.LocateFile = [this](const std::string& name) { return (Dir / name).string(); };
        // Rescaled controls of the main window are noted here as pairs of register and factor.
        options.RescaleControl = [this](int reg, double factor) { Rescales.push_back({reg, factor}); };
        Selector = std::make_unique<TformFilterSelector>(options);
        // The flag is static and outlives a selector, so a test that silences the warning would
        // change the next one. It is reset here and again in the destructor.
        TformFilterSelector::WarningSilenced = false;
        // An upload can open two kinds of dialog, and this hook answers both. The warning is tried
        // first with a pointer cast; whatever else comes must be the scaling dialog, since the
        // reference cast throws for another type.
        vx::SetModalHook([this](QDialog& dialog) {
            if (auto* warning = dynamic_cast<vx::TFilterLoadWarningForm*>(&dialog)) {
                ++Warnings;
                // The box is ticked before the answer is returned, because the selector reads it
                // once the dialog is over.
                warning->chkDoNotShowAgain->setChecked(SilenceWarning);
                return int(WarningAnswer);
            }
            auto& scaling = dynamic_cast<vx::TfrmScaleFilterInfo&>(dialog);
            ++Scalings;
            scaling.cbVnScaleFlash->setChecked(ScaleVelocities);
            scaling.done(QDialog::Accepted);
            return scaling.result();
        });
    }
    ~FilterSelectorUploadTest() override
    {
        // The hook captures this fixture, so it is removed before the members go.
        vx::SetModalHook({});
        TformFilterSelector::WarningSilenced = false;
    }
    // A large motor on divider 1, the filter of cell (2, 1) with damping 0 and feed-forward 3.
    void ChooseLarge()
    {
        Selector->SetMotorModel(11, 400);
        // This is the divider the motor runs on at present. The list index 1 chosen below stands
        // for divider 2, so the upload is a change by a factor of 2.
        Selector->SetSampleTimeDivider(1);
        Selector->Open(Main.Id());
        Selector->SampFreqDivChange(1);
        // x = 67 and y = 30 fall in column 2, row 1.
        Selector->GridMouseUp(12 + 50 + 5, 25 + 5);
        Selector->DampingClick(0);
        Selector->FeedForwardClick(3);
        Selector->DegreeChange(500);
        ASSERT_EQ(Selector->lblKRF->text(), "KRF24203");
    }
    // Lists the registers written with WM_VX_WRITEREGEX in order of arrival, the register being
    // the low 16 bits of the first parameter. Rescaled registers come as WM_VX_WRITEREG and are
    // not counted here.
    std::vector<int> Writes() const
    {
        std::vector<int> registers;
        for (const auto& m : Main.MessagesWithCode(vx::WM_VX_WRITEREGEX))
            registers.push_back(static_cast<int>(m.WParam & 0xFFFF));
        return registers;
    }
    // Hands over whatever the click posted, so that a check that nothing came means it.
    void Deliver()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    vxtest::TTempDir Dir;
    vxtest::TRecordingTarget Main;
    TAnsweringBoxes Boxes;
    // Declared after Main and Boxes, so it is destroyed before them and its pointer to the boxes
    // stays valid for its whole life.
    std::unique_ptr<TformFilterSelector> Selector;
    std::vector<std::pair<int, double>> Rescales;
    int Warnings = 0;
    int Scalings = 0;
    int WarningAnswer = QDialog::Accepted;
    bool SilenceWarning = false;
    bool ScaleVelocities = true;
};

TEST_F(FilterSelectorUploadTest, ALargeMotorsUploadRescalesOnceForTheNewDivider)
{
    ChooseLarge();
    // The mode before the upload; the last write must put this 6 back.
    Selector->SetMotorMode(6);
    Selector->btnLoadFilterClick();
    // One write for the stop and 30 for the filter itself.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    EXPECT_EQ(Warnings, 1);
    EXPECT_EQ(Scalings, 1);
    const std::vector<int> writes = Writes();
    EXPECT_EQ(writes.front(), 2);  // the stop, sent first
    EXPECT_EQ(writes[1], 121);
    EXPECT_EQ(writes[24], 157);
    EXPECT_EQ(writes[25], 155);
    // The upload ends with the motor's former mode, so a motor that was in mode 6 goes back to it.
    EXPECT_EQ(Main.MessagesWithCode(vx::WM_VX_WRITEREGEX).back().LParam, 6);
    // These are the registers rescaled for the new divider, velocities included because the
    // dialog's box is ticked.
    EXPECT_EQ(Main.MessagesWithCode(vx::WM_VX_WRITEREG).size(), 17u);
    // The selector takes over the new divider, and the second upload below depends on it.
    EXPECT_EQ(Selector->FDivider, 2);
    ASSERT_FALSE(Rescales.empty());
    // The factor is the new divider over the old one, 2 / 1 = 2.0.
    EXPECT_EQ(Rescales.front(), (std::pair<int, double>{5, 2.0}));
    const auto progress = Main.MessagesWithCode(vx::WM_VX_WRITEPROGRESS);
    ASSERT_EQ(progress.size(), 2u);
    // The second message carries a pointer to its text, which must still be valid when the
    // receiver gets to it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(progress[1].LParam)), "Loading new filter");

    // The same filter again: no scaling dialog and no rescaled register.
    Main.Clear();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    EXPECT_EQ(Scalings, 1);
    EXPECT_TRUE(Main.MessagesWithCode(vx::WM_VX_WRITEREG).empty());
}

TEST_F(FilterSelectorUploadTest, RefusalsWriteNothing)
{
    // No filter chosen.
    Selector->SetMotorModel(11, 400);
    Selector->Open(Main.Id());
    Selector->btnLoadFilterClick();
    Deliver();
    // An incomplete choice is reported before the load warning or any write.
    EXPECT_EQ(Boxes.Captions, (std::vector<std::string>{"Missing parameter"}));
    EXPECT_TRUE(Main.Messages().empty());

    ChooseLarge();
    // A rejected warning ends the upload before even the stop is sent, so the motor keeps running
    // as it was.
    WarningAnswer = QDialog::Rejected;
    Selector->btnLoadFilterClick();
    Deliver();
    EXPECT_TRUE(Main.Messages().empty());

    WarningAnswer = QDialog::Accepted;
    // With a program running the selector asks first. No leaves both program and motor alone; Yes
    // stops the program and goes on with the upload.
    Selector->SetProgramState(1);
    Boxes.Answer = vx::brNo;
    Selector->btnLoadFilterClick();
    Deliver();
    EXPECT_EQ(Boxes.Captions.back(), "Zek Running");
    EXPECT_TRUE(Main.Messages().empty());
    Boxes.Answer = vx::brYes;
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    // Posted before the progress reset; only the stop of register 2, a send, arrives earlier.
    const auto& messages = Main.Messages();
    // Gives the position of the first message with a code, or the list's size when there is none;
    // the second check below thus proves that the program's stop was sent at all.
    const auto codeAt = [&](std::uint32_t code) {
        return std::find_if(messages.begin(), messages.end(), [&](const auto& m) { return m.Code == code; }) - messages.begin();
    };
    EXPECT_LT(codeAt(vx::WM_VX_STOPPROGRAM), codeAt(vx::WM_VX_WRITEPROGRESS));
    EXPECT_LT(codeAt(vx::WM_VX_STOPPROGRAM), static_cast<long>(messages.size()));
}

TEST_F(FilterSelectorUploadTest, ASilencedWarningStaysSilentAndVelocityRegistersCanBeLeftOut)
{
    ChooseLarge();
    SilenceWarning = true;
    // Leaves the velocity registers out of the scaling.
    ScaleVelocities = false;
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    // Registers 65 to 72 are the ones the unticked box must keep out; the others are still
    // rescaled.
    for (const auto& m : Main.MessagesWithCode(vx::WM_VX_WRITEREG))
        EXPECT_FALSE(m.WParam >= 65 && m.WParam <= 72) << m.WParam;
    // Goes back to the first divider and picks the cell and buttons again, so that a complete
    // filter is chosen for the second upload.
    Selector->SampFreqDivChange(0);
    Selector->GridMouseUp(12 + 50 + 5, 25 + 5);
    Selector->DampingClick(0);
    Selector->FeedForwardClick(3);
    Main.Clear();
    Selector->btnLoadFilterClick();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    // The hook would have accepted a second warning, so only this count shows that none was
    // opened.
    EXPECT_EQ(Warnings, 1);
}

TEST_F(FilterSelectorUploadTest, TheUploadWaitsForStandstillAndClosingCancelsIt)
{
    ChooseLarge();
    // Remembered as the mode to restore if the wait is cancelled.
    Selector->SetMotorMode(3);
    // The motor is turning when the upload starts, so the click can only stop it and wait.
    vx::PostMessage(Selector->Window(), vx::WM_VX_FILTERREGVALUE, 0, 100);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->FActualVelocity == 100; }, 5000));
    Selector->btnLoadFilterClick();
    EXPECT_TRUE(Selector->UploadWaiting());
    EXPECT_EQ(Selector->windowTitle(), "Waiting for the motor to stop rotating...");
    // The button is off during the wait, so a second upload cannot be started on top of the first.
    EXPECT_FALSE(Selector->btnLoadFilter->isEnabled());
    // Standstill is judged by the size of the velocity, not its sign: -40 is still turning, while
    // -5 further down is slow enough.
    vx::PostMessage(Selector->Window(), vx::WM_VX_FILTERREGVALUE, 0, -40);
    Deliver();
    // Only the stop of register 2 has gone out; the filter's writes wait.
    EXPECT_EQ(Writes(), (std::vector<int>{2}));
    vx::PostMessage(Selector->Window(), vx::WM_VX_FILTERREGVALUE, 0, -5);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 31; }, 5000));
    EXPECT_EQ(Selector->windowTitle(), "Filter selector");
    EXPECT_TRUE(Selector->btnLoadFilter->isEnabled());

    Main.Clear();
    vx::PostMessage(Selector->Window(), vx::WM_VX_FILTERREGVALUE, 0, 100);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Selector->FActualVelocity == 100; }, 5000));
    Selector->btnLoadFilterClick();
    // Closing during the wait gives up the upload: the stop with 0 is followed by register 2 with
    // the former mode 3, so the motor is not left stopped.
    Selector->close();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 2; }, 5000));
    const auto writes = Main.MessagesWithCode(vx::WM_VX_WRITEREGEX);
    EXPECT_EQ(writes[0].LParam, 0);
    EXPECT_EQ(writes[1].WParam, 2);
    EXPECT_EQ(writes[1].LParam, 3);
    EXPECT_FALSE(Selector->UploadWaiting());
    // A standstill reported after the cancel must not revive the upload, so the count stays at the
    // two writes.
    vx::PostMessage(Selector->Window(), vx::WM_VX_FILTERREGVALUE, 0, 0);
    Deliver();
    EXPECT_EQ(Writes().size(), 2u);
}

TEST_F(FilterSelectorUploadTest, ASmallMotorsUploadWritesItsWordAndZeroesThePosition)
{
    Selector->SetMotorModel(2, 140);
    Selector->Open(Main.Id());
    // A small motor has a current filter in place of a divider, and it gives the identifier's
    // first digit unchanged.
    Selector->CurrentFilterClick(1);
    // x = 42 and y = 55 fall in column 1, row 2. With 5 - 2 = 3 for the row, the identifier reads
    // 1, 3, 1, 1, 4.
    Selector->GridMouseUp(12 + 25 + 5, 50 + 5);
    Selector->DampingClick(1);
    Selector->FeedForwardClick(4);
    ASSERT_EQ(Selector->lblKRF->text(), "KSF13114");
    Selector->btnLoadFilterClick();
    // The stop and 32 further writes, two more than for a large motor.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return Writes().size() == 1 + 32; }, 5000));
    const std::vector<int> writes = Writes();
    // These checks cover the registers and their order, not the values written.
    EXPECT_EQ(writes[1], 89);
    EXPECT_EQ(writes[24], 126);
    EXPECT_EQ(writes[25], 165);
    EXPECT_EQ(writes[26], 10);
    EXPECT_EQ(writes[27], 3);
    // Without a divider to change there is no scaling dialog and nothing to rescale.
    EXPECT_EQ(Scalings, 0);
    EXPECT_TRUE(Rescales.empty());
}

} // namespace

namespace {

// The selector is a tool window at the main window's side; its warning opens over the main
// window's middle.
TEST(FilterLoadWarningPlace, TheWarningOpensCentredOnTheMainWindowNotOnTheSelector)
{
    QMainWindow main;
    // The two windows are placed so that their middles lie far apart: about (600, 290) for this
    // one and (124, 350) for the selector. A warning centred on its parent would miss the limit of
    // 8 by hundreds of pixels.
    main.setGeometry(300, 40, 600, 500);
    main.show();
    // Qt::Tool makes the selector a window of its own although it has a parent, so the warning has
    // to look past it to the main window.
    QWidget selector(&main, Qt::Tool);
    selector.setGeometry(0, 0, 248, 700);
    selector.show();
    vx::TFilterLoadWarningForm warning(&selector);
    warning.show();
    // Lets the pending show and move events run before the frames are compared.
    QCoreApplication::processEvents();
    // Within the frame's margins and the rounding of odd sizes.
    EXPECT_LE((warning.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 8)
        << warning.frameGeometry().center().x() << "," << warning.frameGeometry().center().y();
}

} // namespace
