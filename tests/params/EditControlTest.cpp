// The Edit control through its widgets: its requests at creation, the entry by the Enter key
// with its statuses, the up/down buttons, the read request, the unit toggle, and a refresh
// from the motor that writes nothing. Entries and numbers use '.' under a German locale too.
#include "ParamTestKit.h"

#include "params/ClickLabel.h"
#include "params/ParamControlEdit.h"
#include "params/UpDownButtons.h"
#include "platform/WindowMessages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace vx;
using namespace vxtest;

namespace {

// The fixed cells come first: register 11, which the tests look for in the posted WParam, and the
// unit pair "RPM" and "Cts/Smp". The tail follows the scale and must match the flags, so a row
// with efUpDown passes its increment before the decimals.
template <class... TTail>
InitParamRow ControlEditRow(int flags, double minValue, double maxValue, double scale, TTail... tail)
{
    return MakeRow(1, 0xFFFF, "Max. velocity", 0, 11, 8010, "RPM", "Cts/Smp", flags, minValue, maxValue, scale,
                   tail...);
}

// Each test gets a fresh fixture, so the recorder starts empty and no message leaks in from an
// earlier test.
class EditControl : public testing::Test {
protected:
    // Building takes two calls, the constructor and then Create with the same row. Messages posted
    // on the way stay in Host.Recorder, so a test that counts later ones must call Take() first.
    std::unique_ptr<CParamControlEdit> Make(const InitParamRow& row)
    {
        auto edit = std::make_unique<CParamControlEdit>(&Panel, Host, row, 10, 10);
        edit->Create(row);
        return edit;
    }
    // Needs a row with efEditable, because Entry() is null without it. Setting the text alone
    // commits nothing; the Return key does.
    void Enter(CParamControlEdit& edit, const char* text)
    {
        edit.Entry()->setText(text);
        PressKey(edit.Entry(), Qt::Key_Return);
    }

    // Host stands before Panel so that it is destroyed after it.
    TFakeHost Host;
    QWidget Panel;
};

} // namespace

TEST_F(EditControl, AStatusDisplayAsksForCyclicReadsThenBinds)
{
    auto edit = Make(ControlEditRow(2, -1e6, 1e6, 1.0, 0));
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].Code, WM_VX_POLLREG);
    // One number carries two: register 11 in the low 16 bits and 4 above them, 262155 in all.
    EXPECT_EQ(posts[0].WParam, 11 + (4 << 16));
    EXPECT_EQ(posts[0].LParam, 0);
    EXPECT_EQ(posts[1].Code, WM_VX_BINDCONTROL);
    EXPECT_EQ(posts[1].WParam, 11);
    EXPECT_EQ(posts[1].LParam, edit->Id());
    // Without efEditable there is no entry box at all, so callers have to check the pointer.
    EXPECT_EQ(edit->Entry(), nullptr);
    EXPECT_FALSE(edit->Savable());
    EXPECT_EQ(edit->Layout(true, 10, 30), QPoint(10, 40));
}

TEST_F(EditControl, AnEditableRowOnlyBindsAndItsRefreshWritesNothing)
{
    auto edit = Make(ControlEditRow(1 | efEditable | efSavable, -100, 100, 1.0, 0));
    const auto created = Host.Recorder.Take();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].Code, WM_VX_BINDCONTROL);
    EXPECT_TRUE(edit->Savable());

    // The negative minimum makes this 16-bit row signed, so 0xFFFF reads as -1 and not as 65535.
    edit->SetValue(0xFFFF);
    EXPECT_EQ(edit->GetValueText(), "-1");
    EXPECT_EQ(edit->GetSaveLine(), "Max. velocity             = -1");
    EXPECT_TRUE(Host.Recorder.Take().empty());
    EXPECT_FALSE(edit->Modified());
}

TEST_F(EditControl, EnterWritesAnAcceptedEntryAndMarksTheControlChanged)
{
    // With a scale of 0.5 the entry 21 becomes the raw value 21 / 0.5 = 42.
    auto edit = Make(ControlEditRow(1 | efEditable, 0, 1000, 0.5, 0));
    Host.Recorder.Take();
    Enter(*edit, "21");
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    // The order matters here: the old status is cleared before the write is requested. Neither
    // parameter of the write message holds the value; the 42 stays in the control.
    EXPECT_EQ(posts[0].Code, WM_VX_STATUS);
    EXPECT_EQ(posts[0].WParam, stClear);
    EXPECT_EQ(posts[1].Code, WM_VX_WRITEREG);
    EXPECT_EQ(posts[1].WParam, 11);
    EXPECT_EQ(posts[1].LParam, 0);
    EXPECT_EQ(edit->GetValue(), 42);
    EXPECT_TRUE(edit->Modified());

    // Other keys do nothing.
    edit->Entry()->setText("30");
    PressKey(edit->Entry(), Qt::Key_Tab);
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

// The two limits act differently. Above the maximum only the status goes out, while below the
// minimum the status is followed by a write, because the minimum is taken as the value.
TEST_F(EditControl, LimitMessagesCarryTheirOwnText)
{
    auto edit = Make(ControlEditRow(1 | efEditable, 10, 100, 1.0, 0));
    Host.Recorder.Take();
    Enter(*edit, "500");
    auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].WParam, stAboveMax);
    EXPECT_EQ(posts[0].Text, "100.0");

    Enter(*edit, "2");
    // This proves that the message owns its limit text; a pointer into the control would dangle by
    // the time of Take().
    edit.reset();  // the control goes before the main window reads the message
    posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].WParam, stBelowMin);
    EXPECT_EQ(posts[0].Text, "10.0");
    EXPECT_EQ(posts[1].Code, WM_VX_WRITEREG);
}

// A refused entry sends its status alone and does not put the last good value back into the box.
TEST_F(EditControl, AnInvalidEntryKeepsTheTextAndWritesNothing)
{
    auto edit = Make(ControlEditRow(1 | efEditable, 0, 100, 1.0, 0));
    Host.Recorder.Take();
    Enter(*edit, "1.2.3");
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].WParam, stInvalidNumber);
    EXPECT_EQ(edit->Entry()->text(), "1.2.3");
    EXPECT_FALSE(edit->Modified());
}

// The step goes to the increment grid, so 25 with an increment of 10 becomes 30. In contrast to
// the Enter key, the button posts no status and leaves Modified() false.
TEST_F(EditControl, UpDownWritesWithoutMarkingTheControlChanged)
{
    auto edit = Make(ControlEditRow(1 | efEditable | efUpDown, 0, 100, 1.0, 10.0, 0));
    Host.Recorder.Take();
    edit->SetValue(25);
    Click(edit->UpDown()->UpButton(), QPoint(3, 3));
    const auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Code, WM_VX_WRITEREG);
    EXPECT_EQ(edit->GetValue(), 30);
    EXPECT_FALSE(edit->Modified());
    edit->Layout(true, 10, 30);
    // The buttons take their room from the value: its right edge is at 160 instead of 175, while
    // the entry at 180 and the unit at 245 stay in their columns.
    EXPECT_EQ(edit->UpDown()->pos(), QPoint(165, 27));
    EXPECT_EQ(edit->Entry()->pos(), QPoint(180, 27));
    EXPECT_EQ(edit->UnitLabel()->x(), 245);
    // QRect::right() is the last pixel inside, hence the 1 added to get the edge.
    EXPECT_EQ(edit->ValueLabel()->geometry().right() + 1, 160);
}

// A caption that leaves the value less than its room moves the value, the entry box and the
// unit to the right by what is missing; a short one keeps the fixed columns.
TEST_F(EditControl, ALongCaptionMovesTheValueAndTheEntryRight)
{
    // The first caption stays within the fixed columns, the second one is long enough to push
    // them.
    for (const char* caption : {"Max. velocity", "Settling time between the retries of a move"}) {
        SCOPED_TRACE(caption);
        const InitParamRow row = MakeRow(1, 0xFFFF, caption, 0, 11, 8010, "ms", "", 1 | efEditable, 0, 32767, 1.0, 0);
        auto edit = Make(row);
        edit->SetValue(32767);
        edit->Layout(true, 10, 30);
        const int captionRight = edit->CaptionLabel()->geometry().right() + 1;
        const int valueRight = edit->ValueLabel()->geometry().right() + 1;
        const int valueText = edit->ValueLabel()->fontMetrics().horizontalAdvance(edit->ValueLabel()->text());
        EXPECT_GE(valueRight - captionRight, valueText);
        // The switch comes when the caption ends beyond 131. One that ends at 200 would put the
        // value's edge at 244, the entry at 249 and the unit at 314.
        EXPECT_EQ(valueRight, std::max(175, captionRight + 44));
        EXPECT_EQ(edit->Entry()->pos(), QPoint(valueRight + 5, 27));
        EXPECT_EQ(edit->UnitLabel()->x(), valueRight + 70);
    }
}

TEST_F(EditControl, ClicksOnValueOrCaptionAskForOneRead)
{
    auto edit = Make(ControlEditRow(6 | efEditable, 0, 100, 1.0, 0));
    Host.Recorder.Take();
    Click(edit->ValueLabel(), QPoint(1, 1));
    Click(edit->CaptionLabel(), QPoint(1, 1));
    const auto posts = Host.Recorder.Take(WM_VX_READREG);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].WParam, 11);
    // The 4 travels alone in LParam here, whereas the cyclic request packs it above the register
    // in WParam.
    EXPECT_EQ(posts[0].LParam, 4);
}

TEST_F(EditControl, TheUnitLabelTogglesRawUnitsOnlyWithAMotorUnit)
{
    // "RPM" has the language text 150, so the label shows this text in place of the row's own
    // unit.
    Host.LangTexts[150] = "U/min";
    auto edit = Make(ControlEditRow(1 | efEditable, 0, 1000, 0.5, 0));
    edit->SetValue(100);
    EXPECT_EQ(edit->UnitLabel()->text(), "U/min");
    EXPECT_EQ(edit->GetValueText(), "50");
    Click(edit->UnitLabel(), QPoint(1, 1));
    EXPECT_EQ(edit->UnitLabel()->text(), "Cts/Smp");
    EXPECT_EQ(edit->GetValueText(), "100");

    // The empty motor unit leaves nothing to toggle to, so a click must change neither the unit
    // nor the scaled number.
    const InitParamRow noMotorUnit = MakeRow(1, 0xFFFF, "Gain", 0, 12, 0, "%", "", 1 | efEditable, 0, 1000, 0.5, 0);
    auto plain = Make(noMotorUnit);
    plain->SetValue(100);
    Click(plain->UnitLabel(), QPoint(1, 1));
    EXPECT_EQ(plain->UnitLabel()->text(), "%");
    EXPECT_EQ(plain->GetValueText(), "50");
}

// efReadOnly does not remove the entry box that efEditable creates, it only disables it.
// SetControlsEnabled(false) reaches the labels as well.
TEST_F(EditControl, ReadOnlyRowsDisableTheEntry)
{
    auto edit = Make(ControlEditRow(1 | efEditable | efReadOnly, 0, 1000, 1.0, 0));
    EXPECT_FALSE(edit->Entry()->isEnabled());
    edit->SetControlsEnabled(false);
    EXPECT_FALSE(edit->ValueLabel()->isEnabled());
    EXPECT_FALSE(edit->CaptionLabel()->isEnabled());
}

TEST_F(EditControl, RescaleAndScaleRefreshWithoutWriting)
{
    auto edit = Make(ControlEditRow(2 | efEditable, -1e6, 1e6, 1.0, 0));
    Host.Recorder.Take();
    edit->SetValue(1000);
    // Rescale changes the stored value, 1000 to 500, and SetScale only the factor: 500 x 2.0 shows
    // 1000. Had Rescale touched the factor alone, the last text would be 2000.
    edit->Rescale(0.5);
    EXPECT_EQ(edit->GetValueText(), "500");
    edit->SetScale(2.0);
    EXPECT_EQ(edit->GetValueText(), "1000");
    EXPECT_TRUE(Host.Recorder.Take().empty());
}

// Builds de_DE.UTF-8 with localedef into a private folder and switches the C and Qt locales
// to it for one test.
class GermanLocale : public EditControl {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        FDir = std::filesystem::temp_directory_path() / ("vx-locale-" + std::to_string(getpid()));
        std::filesystem::create_directories(FDir);
        const std::string command = "localedef -i de_DE -f UTF-8 '" + (FDir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "localedef could not build de_DE.UTF-8";
        // LOCPATH has to be set before setlocale, which looks there for the new locale.
        setenv("LOCPATH", FDir.c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        // Without a real decimal comma the test would pass and prove nothing.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        FQtLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // Locale and environment belong to the whole process, so they are put back even after a failed
    // SetUp, for which the framework still calls TearDown. The error_code overload keeps a failed
    // removal from throwing.
    void TearDown() override
    {
        std::setlocale(LC_ALL, "C");
        unsetenv("LOCPATH");
        QLocale::setDefault(FQtLocale);
        std::error_code ignored;
        std::filesystem::remove_all(FDir, ignored);
    }

    std::filesystem::path FDir;
    QLocale FQtLocale;
};

TEST_F(GermanLocale, EntriesAndShownNumbersUseThePoint)
{
    auto edit = Make(ControlEditRow(1 | efEditable, 0, 1000, 0.1, 1));
    edit->SetValue(15);
    EXPECT_EQ(edit->GetValueText(), " 1.5");
    Host.Recorder.Take();
    Enter(*edit, "2.5");
    auto posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_EQ(posts[0].WParam, stClear);
    EXPECT_EQ(edit->GetValue(), 25);

    // The comma must be refused outright, not read as 2 or 25, although both locales use it.
    Enter(*edit, "2,5");
    posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].WParam, stInvalidNumber);

    auto fixed = Make(ControlEditRow(3 | efEditable, -8, 8, 1.0, 0));
    Host.Recorder.Take();
    Enter(*fixed, "9");
    posts = Host.Recorder.Take();
    ASSERT_EQ(posts.size(), 1u);
    // A 16-bit value with 12 fraction bits ends at 32767 / 4096 = 7.99976, which is below the
    // row's limit of 8.
    EXPECT_EQ(posts[0].Text, "7.9998");
}
