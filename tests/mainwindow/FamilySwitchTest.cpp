// The family switch on small test tables standing in for families 0 and 14.
#include "MainWindowTestKit.h"

#include <QGroupBox>
#include <QTabWidget>

#include <set>
#include <stdexcept>

using namespace vx;
using namespace vxtest;

namespace {

// Drives the switch with small tables that a test may edit, and compares the window with counts
// taken from those same tables.
class FamilySwitch : public TWindowFixture {
protected:
    std::vector<std::string> Tabs() const
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < Window->pcParams->count(); ++i)
            tabs.push_back(Window->pcParams->tabText(i).toStdString());
        return tabs;
    }
    // Every control in a register list is one of the window's controls.
    void ExpectNoStaleBinding() const
    {
        std::set<const CParamControl*> live;
        for (int i = 0; i < Window->ControlCount(); ++i)
            live.insert(Window->Control(i));
        for (int reg = 0; reg < TfrmVeltrix::RegisterListCount; ++reg)
            for (const CParamControl* control : Window->RegisterControls(reg))
                EXPECT_TRUE(live.count(control)) << "register " << reg;
    }
    // Counted from the tables as they stand at the call, so the result follows a test's edits. A
    // family without tables throws from at().
    int Rows(int family) const
    {
        int n = 0;
        const auto& t = Tables.at(family);
        for (const auto* list : {&t.Pages, &t.Status, &t.Test})
            for (const auto& row : *list)
                n += MakesControl(row[colControlCode].Int) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(FamilySwitch, ThereAndBackRestoresThePageOrderAndLeavesNothingStale)
{
    Switch(0);
    const auto first = Tabs();
    EXPECT_EQ(first, (std::vector<std::string>{"Main", "Second", "Tests", "Scope", "VOX00-Zek"}));
    EXPECT_EQ(Window->ControlCount(), Rows(0));
    Switch(14);
    // Offline the last sheet's caption follows the family: eZek for 14, and VOX00-Zek again after
    // the way back.
    EXPECT_EQ(Tabs(), (std::vector<std::string>{"Servo", "Tests", "Scope", "eZek"}));
    EXPECT_EQ(Window->pcParams->currentIndex(), 0);
    EXPECT_EQ(Window->ControlCount(), Rows(14));
    ExpectNoStaleBinding();
    Switch(0);
    EXPECT_EQ(Tabs(), first);
    EXPECT_EQ(Window->ControlCount(), Rows(0));
    ExpectNoStaleBinding();
    EXPECT_EQ(Queue.Family, 0);
    // One reset for each of the three switches, so polls of the former family cannot stay in the
    // queue.
    EXPECT_EQ(Queue.PollResets, 3);
    EXPECT_EQ(Scope.Families, (std::vector<int>{0, 14, 0}));
    EXPECT_EQ(Editor.Families, (std::vector<int>{0, 14, 0}));
    EXPECT_TRUE(Window->paBigVoxZero->isHidden()) << "family 0 has no zero-search picture";
}

TEST_F(FamilySwitch, TheFamilyAlreadyShownChangesNothing)
{
    Switch(0);
    CParamControl* control = Window->Control(1);
    const int draws = Window->MotorPicture().DrawCount;
    // Puts a value into the control that posted defaults would overwrite, so the 1 read below
    // proves that none were posted.
    Report(5, 1);
    Window->SwitchMotorFamily(0);
    Drain();
    EXPECT_EQ(Window->Control(1), control);
    EXPECT_EQ(control->StoredValue(), 1) << "no defaults were posted";
    EXPECT_EQ(Window->MotorPicture().DrawCount, draws);
}

TEST_F(FamilySwitch, Family54BuildsNoControlsAndShowsItsPicture)
{
    Switch(54);
    // No table rows belong to this family, so only the window's own three sheets may remain.
    EXPECT_EQ(Window->ControlCount(), 0);
    EXPECT_EQ(Window->pcParams->count(), 3) << "the window's own Tests, Scope and program sheets";
    EXPECT_EQ(Window->MotorPicture().List, 0);
    EXPECT_EQ(Window->MotorPicture().Index, 4);
}

TEST_F(FamilySwitch, TheSteppersHideTheTestSettings)
{
    // Hiding and showing alternate, so a panel that is hidden once and never shown again would
    // fail at 14.
    for (const auto& [family, hidden] : {std::pair{1, true}, std::pair{14, false}, std::pair{17, true}, std::pair{0, false}}) {
        Switch(family);
        EXPECT_EQ(Window->paTestControls_frame->isHidden(), hidden) << family;
    }
}

TEST_F(FamilySwitch, TheMotorPictureFollowsTheWindowHeight)
{
    // 770 is the last height with the small picture of 130; one pixel more gives the 230 panel and
    // a picture from another list.
    Window->resize(1000, 770);
    Switch(70);
    EXPECT_EQ(Window->MotorPicture().PanelHeight, 130);
    EXPECT_EQ(Window->MotorPicture().List, 1);
    EXPECT_EQ(Window->MotorPicture().Index, 7);
    EXPECT_EQ(Window->MotorPicture().X, 65);
    Window->resize(1000, 771);
    // Drawn by hand because no switch follows this resize.
    Window->DrawMotorPicture();
    EXPECT_EQ(Window->MotorPicture().PanelHeight, 230);
    EXPECT_EQ(Window->MotorPicture().List, 2);
    EXPECT_EQ(Window->MotorPicture().Index, 0);
}

TEST_F(FamilySwitch, AFailedSwitchIsRebuiltOnRetry)
{
    // 400 page rows are more than the window accepts, so the switch fails while it is building.
    Tables[14].Pages.resize(400, EditRow("Too many", 60, 1, 1.0));
    EXPECT_THROW(Window->SwitchMotorFamily(14), std::range_error);
    // The family must not read 14 after the failure, or the retry would count as already shown and
    // build nothing.
    EXPECT_EQ(Window->FMotorFamily, -1);
    Tables[14].Pages.resize(5);
    Switch(14);
    EXPECT_EQ(Window->FMotorFamily, 14);
    EXPECT_EQ(Window->ControlCount(), Rows(14));
    // The failed attempt must not leave repainting switched off, or the window would stay frozen
    // after the retry.
    EXPECT_TRUE(Window->updatesEnabled());
}

TEST_F(FamilySwitch, WhileOnlineTheProgramSheetKeepsItsCaption)
{
    // Set before the switch, which decides on the caption; offline the same switch gives eZek.
    Window->FOnline = true;
    Switch(14);
    EXPECT_EQ(Window->pcParams->tabText(Window->pcParams->count() - 1), "VOX00-Zek");
}
