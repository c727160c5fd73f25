// The Vox400 table on the main window, offscreen, for each of the four families that share it:
// the pages, the test panel and the status panel it builds, and the I/O Setup tab that only the
// fast I/O module or the hidden pages option shows.
#include "FamilyPagesKit.h"

#include <QGroupBox>
#include <QTabWidget>

#include <algorithm>

using namespace vx;
using namespace vxtest;

namespace {

class Vox400Pages : public TFamilyPages, public testing::WithParamInterface<int> {
protected:
    Vox400Pages() : TFamilyPages(GetParam()) {}

    bool IoSetupTabShown() const { return Shown(ControlOf(Lists->Pages(), 63)); }
};

} // namespace

TEST_P(Vox400Pages, TheSwitchBuilds172ControlsWithTheTestPanelShown)
{
    ASSERT_EQ(Count(), 172);
    ExpectControlsBuiltFromRows({"Main", "I/O Setup", "Registers"});
    EXPECT_GE(Window->pcParams->indexOf(Window->tsTests), 3) << "the window's own sheets stand behind the table's";

    int onStatusPanel = 0, onTestPanel = 0;
    for (int i = 0; i < Window->ControlCount(); ++i) {
        onStatusPanel += Window->Control(i)->Parent() == Window->paView;
        onTestPanel += Window->Control(i)->Parent() == Window->paTestControls;
    }
    EXPECT_EQ(onStatusPanel, 39);
    EXPECT_EQ(onTestPanel, 3);
    EXPECT_FALSE(Window->paTestControls_frame->isHidden());
    EXPECT_FALSE(Window->paBigVoxZero->isHidden());
}

TEST_P(Vox400Pages, TheIoSetupTabNeedsTheFastIoModuleOrTheHiddenPages)
{
    struct TCase {
        const char* Name;
        int Module;
        bool HiddenPages;
        bool Shown;
    };
    const TCase cases[] = {
        {"no module", 0, false, false},
        {"fast I/O module B42", 57, false, false},
        {"fast I/O module B41", 50, false, true},
        {"hidden pages shown", 0, true, true},
    };
    EXPECT_FALSE(IoSetupTabShown()) << "after the switch";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->FModuleType = c.Module;
        Window->FShowHiddenPages = c.HiddenPages;
        ReportStartupMode(2);
        EXPECT_EQ(IoSetupTabShown(), c.Shown);
        EXPECT_TRUE(Shown(ControlOf(Lists->Pages(), 0)));
        EXPECT_TRUE(Shown(ControlOf(Lists->Pages(), 84)));
    }
}

INSTANTIATE_TEST_SUITE_P(Families, Vox400Pages, testing::Values(14, 70, 78, 86),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });
