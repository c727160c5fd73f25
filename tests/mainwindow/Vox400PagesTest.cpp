// The Vox400 table on the main window, offscreen, for each of the four families that share it:
// the pages, the test panel and the status panel it builds, the I/O Setup tab that only the
// fast I/O module or the hidden pages option shows, and the Advanced sheet's two columns.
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

    // The left edge of a control's widgets on its sheet.
    int LeftOf(int i) const
    {
        int left = 100000;
        for (QWidget* widget : Window->Control(i)->OwnedWidgets())
            left = std::min(left, widget->x());
        return left;
    }
};

} // namespace

TEST_P(Vox400Pages, TheSwitchBuilds369ControlsWithTheTestPanelShown)
{
    ASSERT_EQ(Count(), 369);
    ExpectControlsBuiltFromRows({"Main", "I/O Setup", "Registers", "Advanced", "Filter parameters"});
    EXPECT_GE(Window->pcParams->indexOf(Window->tsTests), 5) << "the window's own sheets stand behind the table's";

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

// The Advanced sheet's second column starts after row 152 from 560 pixels on.
TEST_P(Vox400Pages, TheAdvancedSheetsSecondColumnStartsAfterTheHwSetupBreak)
{
    ReportStartupMode(2);
    for (const int width : {800, 559}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Window->pcParams->resize(width, 600);
        Window->LayoutControls(-1);
        const bool twoColumns = width >= 560;
        EXPECT_EQ(Shown(ControlOf(Lists->Pages(), 152)), twoColumns);
        int checked = 0;
        for (int row = 131; row <= 269; ++row) {
            const int control = ControlOf(Lists->Pages(), row);
            if (row == 152 || !Shown(control))
                continue;
            ++checked;
            EXPECT_EQ(LeftOf(control) >= 290, twoColumns && row > 152) << Describe(control) << " at " << LeftOf(control);
        }
        EXPECT_GT(checked, 100);
    }
}

// Every shown row of the five sheets can be scrolled to: the sheet reaches below it.
TEST_P(Vox400Pages, EachSheetReachesDownToItsLastShownRow)
{
    ReportStartupMode(2);
    int lowest = 0;
    for (int row = 1; row < Lists->Pages().RowCount; ++row) {
        const int control = ControlOf(Lists->Pages(), row);
        if (!Shown(control) || Lists->Pages().FirstRow[row][colControlCode].Int == ccPage)
            continue;
        for (const QWidget* widget : Window->Control(control)->OwnedWidgets()) {
            if (widget->isHidden() || widget->height() > 100)
                continue;
            EXPECT_LE(widget->geometry().bottom(), widget->parentWidget()->height()) << Describe(control);
            lowest = std::max(lowest, widget->geometry().bottom());
        }
    }
    EXPECT_GT(lowest, 2000) << "the HW blocks stand far below the window";
}

INSTANTIATE_TEST_SUITE_P(Families, Vox400Pages, testing::Values(14, 70, 78, 86),
                         [](const testing::TestParamInfo<int>& info) { return "Family" + std::to_string(info.param); });
