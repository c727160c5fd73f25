// The Vox1500 and Vox3000 tables (families 22, 102, 110 and 38, 118, 126) on the main window,
// offscreen: the switches into and between them, the family stored at the last close, and the
// offline models of the model menu.
#include "MainWindowTestKit.h"
#include "SessionKit.h"

#include "mainwindow/MotorModels.h"
#include "params/ParamControlEdit.h"
#include "tables/FamilyTables.h"

#include <QAction>
#include <QGroupBox>
#include <QPointer>
#include <QTabWidget>

#include <set>

using namespace vx;
using namespace vxtest;

namespace {

// Drives the main window through family switches on the full parameter tables and checks that each
// switch builds the expected controls and frees the former ones. The fixture's helpers take the
// evidence: tab captions, control counts per panel, register bindings and a guarded pointer to a
// widget. The tests use them for switches between families, a repeated switch, the offline model
// menu and a start from a stored family. A baseline must be taken before the switch it is compared
// with, because the switch replaces the controls.
class Vox1500Switches : public TWindowFixture {
protected:
    // The tables have to be in place before the first Switch, which builds its controls from them.
    Vox1500Switches() { Window->SetFamilyTables(FamilyParamLists); }

    std::vector<std::string> FirstTabs(int count) const
    {
        // Stops at the last tab, so a window with too few tabs gives a shorter list and a failed
        // comparison instead of an index out of range.
        std::vector<std::string> tabs;
        for (int i = 0; i < count && i < Window->pcParams->count(); ++i)
            tabs.push_back(Window->pcParams->tabText(i).toStdString());
        return tabs;
    }

    // The pages, the test panel and the status panel of the shared rows.
    void ExpectTheVox1500Controls() const
    {
        // The fixed indices below rely on this count: 327 page rows, 3 test rows and 39 status
        // rows make 369. A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(Window->ControlCount(), 369);
        EXPECT_EQ(FirstTabs(5), (std::vector<std::string>{"Main", "I/O Setup", "Registers", "Advanced",
                                                           "Filter parameters"}));
        EXPECT_EQ(Window->pcParams->tabText(5).toStdString(), "Tests") << "the window's own sheets follow";
        std::set<int> testEdits;
        int onStatusPanel = 0;
        for (int i = 0; i < Window->ControlCount(); ++i) {
            CParamControl* control = Window->Control(i);
            // Only the Edits of the test panel are collected, by register, so its other control
            // does not appear in the set.
            if (control->Parent() == Window->paTestControls && dynamic_cast<CParamControlEdit*>(control))
                testEdits.insert(control->Register());
            onStatusPanel += control->Parent() == Window->paView;
        }
        EXPECT_EQ(testEdits, (std::set<int>{49, 51}));
        EXPECT_EQ(onStatusPanel, 39);
        EXPECT_EQ(Window->Control(326)->Caption(), "SERIAL_NUMBER");
        // The status rows begin at index 327 + 3 = 330, which puts row 36 at 366.
        EXPECT_EQ(Window->Control(366)->Caption(), "Error List") << "status row 36";
        EXPECT_FALSE(Window->paTestControls_frame->isHidden());
        EXPECT_FALSE(Window->paBigVoxZero->isHidden());
    }

    // Nothing of an earlier switch is left in the register lists; the count of bindings.
    std::size_t ExpectOnlyLiveControlsBound() const
    {
        // Bound pointers are only looked up in this set and not dereferenced, so a binding left
        // over from a freed control is reported without touching its memory.
        std::set<const CParamControl*> live;
        for (int i = 0; i < Window->ControlCount(); ++i)
            live.insert(Window->Control(i));
        std::size_t bound = 0;
        for (int reg = 0; reg < TfrmVeltrix::RegisterListCount; ++reg)
            for (const CParamControl* control : Window->RegisterControls(reg)) {
                EXPECT_TRUE(live.contains(control)) << "register " << reg;
                // Counts list entries, not controls: a control bound in two register lists adds
                // two.
                ++bound;
            }
        return bound;
    }

    // A widget of the control shown now, to see it freed by the next switch.
    QPointer<QWidget> AWidgetOfTheLastControl() const
    {
        // Needs at least one control. QPointer turns null when its widget is destroyed; a control
        // without widgets gives null from the start, so callers first assert that it is not null.
        const auto widgets = Window->Control(Window->ControlCount() - 1)->OwnedWidgets();
        return widgets.empty() ? nullptr : widgets.front();
    }
};

} // namespace

TEST_F(Vox1500Switches, IntoBetweenAndOutOfTheFamiliesBuildAndFreeTheControls)
{
    Switch(0);
    const int smallServoControls = Window->ControlCount();
    const std::size_t smallServoBindings = ExpectOnlyLiveControlsBound();
    std::size_t vox1500Bindings = 0;
    // The route enters the tables from family 0, moves between families that share the layout, and
    // returns to family 0, where leftovers would show against the first counts.
    for (const int family : {22, 102, 38, 0}) {
        SCOPED_TRACE("to family " + std::to_string(family));
        const QPointer<QWidget> former = AWidgetOfTheLastControl();
        ASSERT_FALSE(former.isNull());
        Switch(family);
        EXPECT_EQ(Window->FMotorFamily, family);
        EXPECT_TRUE(former.isNull()) << "the former family's controls are freed";
        const std::size_t bindings = ExpectOnlyLiveControlsBound();
        if (family == 0) {
            // Back at the start, the control and binding counts must equal those of the first
            // build; a higher number would mean that something survived a switch.
            EXPECT_EQ(Window->ControlCount(), smallServoControls);
            EXPECT_EQ(bindings, smallServoBindings);
            continue;
        }
        ExpectTheVox1500Controls();
        // The first family of the loop, 22, sets the reference that 102 and 38 are then held to.
        if (vox1500Bindings == 0)
            vox1500Bindings = bindings;
        EXPECT_EQ(bindings, vox1500Bindings) << "the same rows bind the same controls";
    }
    // The opening switch to 0 is recorded too, which makes five entries for a loop of four.
    EXPECT_EQ(Scope.Families, (std::vector<int>{0, 22, 102, 38, 0}));
}

TEST_F(Vox1500Switches, TheFamilyShownAlreadyChangesNothing)
{
    Switch(38);
    CParamControl* first = Window->Control(0);
    const QPointer<QWidget> last = AWidgetOfTheLastControl();
    // The reset count is taken after the first switch, so only resets caused by the repeated one
    // would change it.
    const int resets = Queue.PollResets;
    Window->SwitchMotorFamily(38);
    Drain();
    EXPECT_EQ(Window->Control(0), first);
    EXPECT_FALSE(last.isNull());
    EXPECT_EQ(Window->ControlCount(), 369);
    EXPECT_EQ(Queue.PollResets, resets);
}

TEST_F(Vox1500Switches, TheOfflineModelsSwitchAndFillThePagesWithTheModelDefaults)
{
    struct TCase {
        const char* Item;
        int Family;
    };
    Switch(0);
    for (const TCase& c : {TCase{"VOX3000", 38}, TCase{"VOX1500 (with brake)", 22}}) {
        SCOPED_TRACE(c.Item);
        int index = -1;
        // The menu item is found by its text, not by a fixed position; -1 remains if no item
        // carries it.
        const auto& items = Window->ModelItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].Action->text().toStdString() == c.Item)
                index = static_cast<int>(i);
        ASSERT_GE(index, 0);
        items[static_cast<std::size_t>(index)].Action->trigger();
        Drain();
        ASSERT_EQ(Window->FMotorFamily, c.Family);
        ExpectTheVox1500Controls();
        // Both models show the same defaults. The texts are scaled from the stored integers: KFF5
        // stores 10000 and shows 10000 / 256 = 39.0625, and Max velocity stores 277 and shows 98.
        const std::pair<const char*, const char*> shown[] = {
            {"KFF5", "39.0625"}, {"OutLoopDiv", "1"}, {"Filter ID", "9849154"}, {"Max velocity", "98"}};
        for (const auto& [caption, text] : shown) {
            CParamControl* control = Window->FindControlByCaption(caption);
            ASSERT_NE(control, nullptr) << caption;
            EXPECT_EQ(control->GetValueText(), text) << caption;
        }
        EXPECT_EQ(Window->FindControlByCaption("Max velocity")->StoredValue(), 277);
        EXPECT_EQ(Window->FindControlByCaption("KFF5")->StoredValue(), 10000);
    }
}

namespace {

class Vox1500Start : public TSessionFixture {};

} // namespace

// The stored 18 stands for family 22: its pages are there when the start step returns.
TEST_F(Vox1500Start, TheStoredGenerationBuildsTheVox1500PagesAtTheStart)
{
    SilentOn(1);
    Seed("ComPort", 0);
    Seed("Baudrate", 1);
    // Seeded before Start, because the start step picks the family from the stored value.
    Seed("LastGeneration", 18);
    Start();
    EXPECT_EQ(Window->FMotorFamily, 22);
    EXPECT_EQ(Window->ControlCount(), 369);
    EXPECT_EQ(Window->pcParams->tabText(0).toStdString(), "Main");
    EXPECT_EQ(Window->FindControlByCaption("Zero search mode")->Register(), 42);
    Close();
    // The stored number differs from the family: 38 is kept as 34, as 22 is kept as 18. Both
    // directions must agree, or a restart would open another family's pages.
    EXPECT_EQ(TfrmVeltrix::StoredGeneration(38), 34);
    EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(34), 38);
    for (const int family : {102, 110, 118, 126})
        EXPECT_EQ(TfrmVeltrix::FamilyOfStoredGeneration(TfrmVeltrix::StoredGeneration(family)), family);
}
