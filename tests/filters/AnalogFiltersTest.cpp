// The analogue input filter window: the reads of a showing, the rows that follow register 101,
// the unit switches and keys, and OK's refusals and writes, judged from the queued requests and
// the messages the main window receives.
#include "filters/AnalogFilters.h"
#include "platform/WindowMessages.h"

#include "RecordingTarget.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

using vx::TformAnalogFilters;

// Answers OK at once, so a refusal does not block the test, and keeps the captions by which the
// tests tell the refusals apart.
class TBoxes : public vx::IMessageBoxes {
public:
    int Show(const std::string& text, const std::string& caption, vx::TBoxIcon, vx::TBoxButtons) override
    {
        Captions.push_back(caption);
        return vx::brOk;
    }
    std::vector<std::string> Captions;
};

class AnalogFiltersTest : public ::testing::Test {
protected:
    // Requests to the motor are recorded in Queued, while the writes of OK go as messages to Main.
    // Boxes is handed over by address and is declared before Dialog, so it is destroyed after it.
    AnalogFiltersTest()
    {
        TformAnalogFilters::TOptions options;
        options.Boxes = &Boxes;
        // The carriage return lets a test see that the tool tip turns it into a line feed.
        options.StringTable = [](int id) { return id == 8111 ? std::string("Minimum.\rIn volts.") : std::string(); };
        options.QueueWrite = [this](int address, int reg, int value) { Queued.push_back({reg, value}); };
        // A read is recorded with -1 in place of a value, which sets it apart from a write in the
        // same list.
        options.QueueRead = [this](int address, int reg) { Queued.push_back({reg, -1}); };
        Dialog = std::make_unique<TformAnalogFilters>(options);
        Dialog->FMainWindow = Main.Id();
        Dialog->FMotorFamily = 1;
        Dialog->FOnline = true;
    }
    // The motor answers every read of a showing with base + input * 4 + column.
    void Answer(int base, int filter)
    {
        for (int i = 1; i <= 8; ++i) {
            // Register 101 picks the row for the values after it, so it has to come first. With
            // base 100, input 1 gets 104, 105 and 106, and input 8 gets 132, 133 and 134.
            Dialog->SetRegisterValue(101, i);
            for (int c = 0; c < 3; ++c)
                Dialog->SetRegisterValue(102 + c, base + i * 4 + c);
            Dialog->SetRegisterValue(105, filter);
        }
    }
    // Sends real key presses so that the edit's key filter is exercised, which setText would
    // bypass. Any character that is not a digit is sent with the period's key code, so pass only
    // digits and periods.
    void Type(QLineEdit* edit, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Period, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    std::vector<int> Written()
    {
        // The condition is never true, so this waits out the full 50 ms and gives messages under
        // way time to arrive. Without it an empty result would prove little.
        vxtest::WaitUntil([] { return false; }, 50);
        std::vector<int> registers;
        for (const auto& m : Main.MessagesWithCode(vx::WM_VX_WRITEREGEX))
            registers.push_back(static_cast<int>(m.WParam));
        return registers;
    }
    vxtest::TRecordingTarget Main;
    TBoxes Boxes;
    std::vector<std::pair<int, int>> Queued;
    std::unique_ptr<TformAnalogFilters> Dialog;
};

TEST_F(AnalogFiltersTest, AShowingReadsEveryInputAndItsRowFollowsRegister101)
{
    Dialog->show();
    // Each of the eight inputs takes one write of register 101 and four reads. Input 8 therefore
    // begins at index 7 * 5 = 35.
    ASSERT_EQ(Queued.size(), 40u);
    EXPECT_EQ(Queued[0], (std::pair<int, int>{101, 1}));
    EXPECT_EQ(Queued[1], (std::pair<int, int>{102, -1}));
    EXPECT_EQ(Queued[35], (std::pair<int, int>{101, 8}));
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "---");
    EXPECT_EQ(Dialog->FValueEdits[0]->toolTip(), "Minimum.\nIn volts.");
    // A value before any echo of register 101 has no row.
    Dialog->SetRegisterValue(102, 512);
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "---");
    Dialog->SetRegisterValue(101, 1);
    Dialog->SetRegisterValue(102, 512);
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "2.5024");
    // The switch converts the text shown: 2.5024 V becomes 512 units, and back again without
    // drift.
    Dialog->rbFilterParmsUnits->click();
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "512");
    Dialog->rbFilterParmsVolts->click();
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "2.5024");

    // A second showing after one that ended at input 8 starts without a row again.
    Dialog->SetRegisterValue(101, 8);
    Dialog->hide();
    Dialog->show();
    Dialog->SetRegisterValue(102, 300);
    // Index 7 is the first value of input 8, where 300 would land if the row of the earlier
    // showing were kept.
    EXPECT_EQ(Dialog->FValueEdits[7]->text(), "---");
}

TEST_F(AnalogFiltersTest, OfflineNothingIsReadAndOkIsRefused)
{
    Dialog->FOnline = false;
    Dialog->show();
    EXPECT_TRUE(Queued.empty());
    Dialog->rbFilterParmsUnits->click();
    // The placeholder counts as 0 in the conversion, so the edit now holds a number, yet OK is
    // still refused.
    EXPECT_EQ(Dialog->FValueEdits[3]->text(), "0");
    Dialog->ButtonOKClick();
    EXPECT_EQ(Boxes.Captions, (std::vector<std::string>{"Analog Input filter parameters"}));
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Dialog->isVisible());
}

TEST_F(AnalogFiltersTest, OkWritesTheEditedValuesInOrder)
{
    Dialog->show();
    Answer(100, 10);
    Dialog->FValueEdits[0]->clear();
    Type(Dialog->FValueEdits[0], "1.0");
    // The edits are ordered by column, eight to each: index 8 is the second value of input 1,
    // written to register 103. This one is set directly, the one before by keys, and OK must take
    // both.
    Dialog->FValueEdits[8]->setText("0.5");
    Dialog->ButtonOKClick();
    EXPECT_TRUE(Boxes.Captions.empty());
    const std::vector<int> written = Written();
    ASSERT_EQ(written.size(), 40u);
    EXPECT_EQ((std::vector<int>(written.begin(), written.begin() + 5)), (std::vector<int>{102, 103, 104, 105, 100}));
    const auto writes = Main.MessagesWithCode(vx::WM_VX_WRITEREGEX);
    // 1.0 V is 204.6 units and is written as 205; 0.5 V is 102.3 and is written as 102.
    EXPECT_EQ(writes[0].LParam, 205);
    EXPECT_EQ(writes[1].LParam, 102);
    EXPECT_EQ(writes[39].LParam, 128);
    const auto& messages = Main.Messages();
    ASSERT_GE(messages.size(), 2u);
    // The progress message stands next to last because the final write of register 100 follows it.
    EXPECT_EQ(messages[messages.size() - 2].Code, vx::WM_VX_WRITEPROGRESS);
    EXPECT_EQ(messages[messages.size() - 2].WParam, 1);
    EXPECT_FALSE(Dialog->isVisible());
}

TEST_F(AnalogFiltersTest, RangeCorrectionsAndAnEmptyFilterWriteNothing)
{
    Dialog->show();
    Answer(0, 10);
    Dialog->FValueEdits[1]->setText("6");
    Dialog->FFilterEdits[0]->setText("0");
    Dialog->FFilterEdits[1]->setText("100");
    Dialog->ButtonOKClick();
    // Three corrections in one press of OK give a single box. The corrected texts stay in the open
    // window and nothing is written until OK is pressed again.
    EXPECT_EQ(Boxes.Captions, (std::vector<std::string>{"Filter parameter(s) out of range"}));
    EXPECT_EQ(Dialog->FValueEdits[1]->text(), "5");
    EXPECT_EQ(Dialog->FFilterEdits[0]->text(), "1");
    EXPECT_EQ(Dialog->FFilterEdits[1]->text(), "64");
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(Dialog->isVisible());

    // The earlier corrections are in range now, so the second OK gets as far as the empty filter,
    // which ends in the error box instead of the range box.
    Dialog->FFilterEdits[2]->setText("");
    Dialog->ButtonOKClick();
    EXPECT_EQ(Boxes.Captions.back(), "Error");
    EXPECT_TRUE(Written().empty());
}

TEST_F(AnalogFiltersTest, KeysAndTheTwelveBitFamily)
{
    // Set before the showing so that 4095 is full scale. On the 1023 scale the same value would
    // show about 20 V.
    Dialog->FMotorFamily = 17;
    Dialog->show();
    Dialog->SetRegisterValue(101, 1);
    Dialog->SetRegisterValue(102, 4095);
    EXPECT_EQ(Dialog->FValueEdits[0]->text(), "5.0000");
    QLineEdit* edit = Dialog->FValueEdits[1];
    edit->clear();
    Type(edit, "1.5");
    EXPECT_EQ(edit->text(), "1.5");
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit, &letter);
    EXPECT_EQ(edit->text(), "1.5");
    Dialog->rbFilterParmsUnits->click();
    edit->clear();
    Type(edit, "1.5");
    // In units the key filter drops the period, so the same three keys leave 15 where volts gave
    // 1.5.
    EXPECT_EQ(edit->text(), "15");
    QLineEdit* filter = Dialog->FFilterEdits[0];
    filter->clear();
    Type(filter, "6.4");
    // Filter edits take digits only, whichever unit is chosen.
    EXPECT_EQ(filter->text(), "64");
    filter->setCursorPosition(0);
    // Delete carries no text and must pass the key filter: at position 0 it removes the 6 of 64.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(filter, &del);
    EXPECT_EQ(filter->text(), "4");

    // Enter presses OK, the default button: here refused, as not every value was read.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // Sent to the edit rather than the button, so its key filter has to let Enter through to the
    // dialog.
    QApplication::sendEvent(filter, &enter);
    EXPECT_EQ(Boxes.Captions, (std::vector<std::string>{"Analog Input filter parameters"}));
}

} // namespace
