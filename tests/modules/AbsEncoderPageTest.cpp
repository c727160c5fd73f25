// The absolute encoder page: the identity display's steps for it, the encoder range message,
// the values the register traffic shows on it, its two buttons, and the zero-search group of
// the Tests page on the test tables.
#include "ErrorBoxRecorder.h"
#include "PagesFixture.h"
#include "modules/AbsEncoderPage.h"
#include "modules/EncoderGaugeView.h"
#include "modules/ZeroSearchGroup.h"
#include "params/EditModel.h"
#include "tables/FamilyTables.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace vxtest;

namespace {

// Checks what the window shows and queues for the absolute encoder page and the zero-search group
// when a family is switched and register values arrive. A test sets the state of the window and
// the queue, runs the identity step or sends a report, then compares labels, tabs and recorded
// writes. Some of the encoder controls belong to the window and not to the page, so both are
// looked at. The texts below are put into the page by the fixture and serve again as expected
// values.
constexpr const char* Offset3653 = "Position offset, encoder singleturn resolution is 8192 Counts/Rev";
constexpr const char* Offset3654 = "Encoder offset: ";
constexpr const char* Entry3662 = "Change encoder position";
constexpr const char* Entry3663 = "New encoder position:";

// Fills the page's texts by hand, so that the expected values do not hang on a library file. The
// two memo texts are short marks, enough to tell which of them a step chose. Page refers to an
// object held by Pages, which the base class has ready before this constructor runs.
class AbsEncoderPage : public TPagesFixture {
protected:
    AbsEncoderPage() : Page(Pages->AbsEncoderPage())
    {
        // The default library's texts, as the language pass puts them.
        Text(3653) = Offset3653;
        Text(3654) = Offset3654;
        Text(3660) = "Memo 3660";
        Text(3661) = "Memo 3661";
        Text(3662) = Entry3662;
        Text(3663) = Entry3663;
    }
    // Ids count from 3650, so 3663 is index 13. An id below 3650 would turn into a huge index in
    // the cast.
    std::string& Text(int id) { return Page.FPageTexts[static_cast<std::size_t>(id - 3650)]; }

    // The page's controls as a step found them: all hidden, the texts "?".
    void ResetPage()
    {
        for (QWidget* control : Controls())
            control->hide();
        // A "?" that is still there after a step shows that the step did not write that text; the
        // case table expects it for such rows.
        Page.GroupBox22->setTitle("?");
        Page.Label58->setText("?");
        Page.Label60->setText("?");
        Page.Label61->setText("?");
        Page.Memo2->setPlainText("?");
    }
    std::vector<QWidget*> Controls() const
    {
        // ShownControls joins the names in this order, so OffsetControls and EntryControls must
        // follow it.
        return {Window->Label59, Page.Label62, Page.Label63, Window->Label64, Window->Label65, Page.Button4,
                Page.MaskEdit1, Page.Button7};
    }
    // Reads each control's own hidden flag, which holds even when the tab or the window is not on
    // screen. Each name is followed by a space, the last one too, so the expected strings end in
    // one.
    std::string ShownControls() const
    {
        std::string names;
        for (QWidget* control : Controls())
            if (!control->isHidden())
                names += control->objectName().toStdString() + " ";
        return names;
    }
    // The default firmware 200 is above 138, so the identity step leaves the range labels to the
    // encoder range message. The state is set before UpdateMotorIdentity, which works from it.
    void SetUpBigServo(bool absEncoder, int firmware = 200)
    {
        Switch(6);
        Queue.AbsEncoderFitted = absEncoder;
        Window->FFirmwareVersion = firmware;
        Window->FOnline = true;
        Window->UpdateMotorIdentity();
    }

    vx::TAbsEncoderPage& Page;
};

constexpr const char* OffsetControls = "Label59 Label62 Label63 Label64 Label65 Button4 ";
constexpr const char* EntryControls = "MaskEdit1 Button7 ";

TEST_F(AbsEncoderPage, IdentityStepsByFamilyEncoderAndPath)
{
    struct TCase {
        const char* Name;
        int Family;
        // Hidden goes into FShowHiddenPages. It brings up the tab for families 6 and 0 when
        // offline, but not for family 17.
        bool Online, AbsEncoder, Hidden;
        int Firmware, EncoderType;
        bool TabShown;
        const char* Shown;
        const char *Group, *Label, *Low, *High, *Memo;
    };
    // Families 6 and 94 get the offset controls, family 6 just when an encoder is fitted. Families
    // 17 and 1 get the position entry with the full 32-bit range, even in rows where the tab stays
    // away. Family 0 leaves the page as it was.
    const TCase cases[] = {
        {"big servo, fw 138", 6, true, true, false, 138, 0, true, OffsetControls, Offset3653, Offset3654, "-16777216",
         "16777216", "Memo 3660"},
        // Newer firmware takes the range from the encoder range message.
        {"big servo, fw 139", 6, true, true, false, 139, 0, true, OffsetControls, Offset3653, Offset3654, "?", "?",
         "Memo 3660"},
        {"big servo, no encoder", 6, true, false, false, 138, 0, false, "", "?", "?", "?", "?", "?"},
        {"WZ", 94, true, true, false, 200, 0, true, OffsetControls, Offset3653, Offset3654, "?", "?", "Memo 3660"},
        {"big servo offline", 6, false, true, false, 138, 0, true, OffsetControls, Offset3653, Offset3654,
         "-16777216", "16777216", "Memo 3660"},
        {"big servo offline, no encoder", 6, false, false, false, 138, 0, false, "", "?", "?", "?", "?", "?"},
        {"big servo offline, hidden pages", 6, false, false, true, 138, 0, true, "", "?", "?", "?", "?", "?"},
        {"family 17, multi-turn", 17, true, false, false, 100, 2, true, EntryControls, Entry3662, Entry3663,
         "-2147483648", "2147483647", "Memo 3661"},
        {"family 17, none", 17, true, false, false, 100, 0, false, EntryControls, Entry3662, Entry3663,
         "-2147483648", "2147483647", "Memo 3661"},
        {"family 17 offline, hidden pages", 17, false, false, true, 100, 0, false, EntryControls, Entry3662,
         Entry3663, "-2147483648", "2147483647", "Memo 3661"},
        {"family 17 offline, multi-turn", 17, false, false, false, 100, 2, true, EntryControls, Entry3662, Entry3663,
         "-2147483648", "2147483647", "Memo 3661"},
        {"family 1", 1, true, true, false, 100, 2, false, EntryControls, Entry3662, Entry3663, "-2147483648",
         "2147483647", "Memo 3661"},
        {"family 0", 0, true, true, false, 100, 0, false, "", "?", "?", "?", "?", "?"},
        {"family 0 offline, hidden pages", 0, false, false, true, 100, 0, true, "", "?", "?", "?", "?", "?"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Switch(c.Family);
        // Reset after the switch, so that what the checks find was put there by
        // UpdateMotorIdentity and not by the switch.
        ResetPage();
        // Starts the tab in the opposite state, so a step that does nothing fails the row.
        Window->pcParams->setTabVisible(Window->pcParams->indexOf(Page.tsAbsPos), !c.TabShown);
        Window->FOnline = c.Online;
        Window->FShowHiddenPages = c.Hidden;
        Window->FFirmwareVersion = c.Firmware;
        Window->FEncoderType = c.EncoderType;
        Queue.AbsEncoderFitted = c.AbsEncoder;
        Window->UpdateMotorIdentity();
        EXPECT_EQ(TabShown(Page.tsAbsPos), c.TabShown);
        EXPECT_EQ(ShownControls(), c.Shown);
        EXPECT_EQ(Page.GroupBox22->title().toStdString(), c.Group);
        EXPECT_EQ(Page.Label58->text().toStdString(), c.Label);
        EXPECT_EQ(Page.Label61->text().toStdString(), c.Low);
        EXPECT_EQ(Page.Label60->text().toStdString(), c.High);
        EXPECT_EQ(Page.Memo2->toPlainText().toStdString(), c.Memo);
    }
}

TEST_F(AbsEncoderPage, EncoderRangeOffsetAndPositionValues)
{
    SetUpBigServo(true);
    // The range the page starts with, until the motor reports its own.
    EXPECT_EQ(Window->CGauge1.MinValue(), -16777216);
    EXPECT_EQ(Window->CGauge1.MaxValue(), 16777216);
    // The first value becomes the encoder type and the second the limit on both sides: 2048 * 4096
    // is 8388608, so the gauge runs from -8388608 to 8388608 and the two labels follow.
    Send(vx::WM_VX_ENCODERRANGE, 2, 2048 * 4096);
    EXPECT_EQ(Window->CGauge1.MinValue(), -8388608);
    EXPECT_EQ(Window->CGauge1.MaxValue(), 8388608);
    EXPECT_EQ(Page.Label61->text(), "-8388608");
    EXPECT_EQ(Page.Label60->text(), "8388608");
    EXPECT_EQ(Window->FEncoderType, 2);

    Report(225, 0);
    EXPECT_EQ(Window->Label59->text(), "0");
    EXPECT_EQ(Window->Label64->text(), "2048");
    EXPECT_EQ(Window->Label65->text(), "2048");

    // Three quarters of 8388608 is 6291456: beyond it the bar turns red, and stays so.
    std::vector<vx::TEncoderGauge::TColour> colours;
    // 6291456 itself still has the normal colour and one count more is red. The negative side
    // mirrors this, and the final 0 shows that the colour goes back once the position is within
    // bounds.
    for (int position : {100, 6291456, 6291457, 7000000, -6291457, 0}) {
        Report(226, position);
        colours.push_back(Window->CGauge1.Colour());
    }
    using C = vx::TEncoderGauge::TColour;
    EXPECT_EQ(colours, (std::vector<C>{C::Highlight, C::Highlight, C::Red, C::Red, C::Red, C::Highlight}));
    EXPECT_EQ(Window->Label56->text(), "0");

    Report(226, 7000000);
    // The fill is measured from the low end of the range: 7000000 lies 15388608 counts above it,
    // out of 16777216. With 100 pixels to fill, that makes 91, the fraction being cut. The LL
    // keeps the product in 64 bits, as 32 would overflow from 140 pixels on.
    EXPECT_EQ(Page.CGauge1->FilledWidth(), (7000000LL + 8388608) * (Page.CGauge1->width() - 2) / 16777216);
    // With the question answered by cancel, the reset must leave the queue without a write.
    Boxes.Answer = vx::brCancel;
    Window->Resetposition1Click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, Window->MsgText(2024));
    EXPECT_TRUE(Queue.Of("write").empty());
}

TEST_F(AbsEncoderPage, SetOffsetWritesTheOffsetAndAsksForTheFlashSave)
{
    SetUpBigServo(true);
    Window->FMotorAddress = 5;
    // Drops what the set-up queued, so that the write below can come from the button alone.
    Queue.Calls.clear();
    Page.Button4->click();
    // The button writes 0 to register 225, and the last number is the motor address set above.
    EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 225, 0, 4, 0, 5}}));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Please press the Save in flash -button for the function to take effect.");
}

TEST_F(AbsEncoderPage, SetPositionWritesPositionAndCommandsOrShowsTheConversionError)
{
    Switch(17);
    Window->FEncoderType = 2;
    Window->FMotorAddress = 3;
    Window->UpdateMotorIdentity();
    struct TCase {
        const char* Entry;
        std::optional<int> Position;
    };
    // The smallest 32-bit number and a leading plus are accepted. One above the largest, a lone
    // minus, trailing letters and an empty entry are refused; nullopt marks these rows.
    const TCase cases[] = {{"12345", 12345}, {"-2147483648", INT32_MIN}, {"+7", 7},        {"", std::nullopt},
                           {"2147483648", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entry);
        // A new recorder for each row, so that an earlier row's error is not counted again.
        TErrorBoxRecorder errors;
        Queue.Calls.clear();
        // Typed past the entry's own filter, as a pasted or set text would be.
        Page.MaskEdit1->setText(c.Entry);
        Page.Button7->click();
        if (c.Position) {
            // The order counts: the position goes to register 144 first, then the commands 119 and
            // 316 to register 24.
            EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 144, *c.Position, 4, 0, 3},
                                                                  {"write", 24, 119, 4, 0, 3},
                                                                  {"write", 24, 316, 4, 0, 3}}));
            EXPECT_TRUE(errors.Texts().isEmpty());
        } else {
            // The text is converted before anything is queued, so a bad entry leaves no half-done
            // sequence.
            EXPECT_TRUE(Queue.Of("write").empty());
            ASSERT_EQ(errors.Texts().size(), 1);
            EXPECT_EQ(errors.Texts()[0].toStdString(), "'" + std::string(c.Entry) + "' is not a valid integer value");
        }
    }
}

class ZeroSearch : public TPagesFixture {
protected:
    ZeroSearch() : Group(Pages->ZeroSearch()) {}
    vx::TZeroSearchGroup& Group;
};

TEST_F(ZeroSearch, DotFollowsThePositionRegisterOfTheFamily)
{
    Switch(0);
    // The dot stays hidden until the first position report, since there is no place to show before
    // it.
    EXPECT_TRUE(Group.imCircle->isHidden());
    Report(162, 2048);
    EXPECT_FALSE(Group.imCircle->isHidden());
    // The place is relative to the parent widget, so it holds just as long as the dot lies on
    // imZeroCircle.
    EXPECT_EQ(Group.imCircle->pos(), QPoint(133, 66));
    EXPECT_EQ(Group.imCircle->parentWidget(), Group.imZeroCircle);
    EXPECT_EQ(Group.imCircle->size(), QSize(10, 10));

    Switch(6);
    EXPECT_FALSE(Window->paBigVoxZero->isHidden());
    EXPECT_EQ(Window->paBigVoxZero->parentWidget(), Group.GroupBox3);
    Report(9, 4000);
    EXPECT_FALSE(Group.imCircle2->isHidden());
    EXPECT_EQ(Group.imCircle2->pos(), QPoint(46, 1));

    Switch(17);
    // Family 17 reports on register 120 where family 6 uses 9, yet both move the same dot.
    Report(120, 0);
    EXPECT_EQ(Group.imCircle2->y(), 82);
}

TEST_F(ZeroSearch, StartWritesTheModeOfTheHomeModeRegisterOrNothing)
{
    // Added before the switch, so that the family's controls are built with one on register 42.
    Tables[6].Pages.push_back(EditRow("Home mode", 42, 2 | vx::efEditable, 1.0));
    Switch(6);
    Window->FMotorAddress = 9;
    struct TCase {
        int HomeMode, Mode;
    };
    // The high byte is the mode if it is not zero, otherwise the whole value is: 0x0D0C gives 13
    // and 0x0100 gives 1, while 0x000C gives 12 and 0x00FF gives 255.
    for (const TCase& c : {TCase{0x0D0C, 13}, TCase{0x000C, 12}, TCase{0x00FF, 255}, TCase{0x0100, 1}}) {
        SCOPED_TRACE(c.HomeMode);
        Report(42, c.HomeMode);
        // Brings up the position dot first, so that the checks after the click can see the start
        // hide it.
        Report(9, 5000);
        Queue.Calls.clear();
        Group.btnStartZero->click();
        EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 2, c.Mode, 2, 0, 9}}));
        EXPECT_TRUE(Group.imCircle->isHidden());
        EXPECT_TRUE(Group.imCircle2->isHidden());
    }
    // The menu item does the same.
    Queue.Calls.clear();
    Group.Startzerosearch1->trigger();
    EXPECT_EQ(Queue.Of("write").size(), 1u);

    Switch(0);  // no control on register 42
    Queue.Calls.clear();
    Group.btnStartZero->click();
    Group.Startzerosearch1->trigger();
    EXPECT_TRUE(Queue.Of("write").empty());
}

// On the Vox800's own rows register 42 is the "Zero search mode" list, which owns 16 bits.
TEST_F(ZeroSearch, TheVox800HomeModeListStartsTheSearchOfItsHighByteOrItsValue)
{
    Window->SetFamilyTables(vx::FamilyParamLists);
    for (const int family : {6, 94}) {
        Switch(family);
        // 3084 is 0x0C0C, whose high byte gives 12; 13 has a high byte of zero and is taken as it
        // stands.
        for (const auto& [homeMode, mode] : {std::pair{3084, 12}, std::pair{13, 13}}) {
            SCOPED_TRACE(std::to_string(family) + ": " + std::to_string(homeMode));
            Report(42, homeMode);
            Queue.Calls.clear();
            Group.btnStartZero->click();
            // No motor address is set in this test, so the write carries 255.
            EXPECT_EQ(Queue.Of("write"), (std::vector<TQueueCall>{{"write", 2, mode, 2, 0, 255}}));
        }
    }
}

} // namespace
