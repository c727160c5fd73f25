// The Vox402 table (family 46), the Vox800 table (families 6 and 94) and the Vox1500 and Vox3000
// tables (families 22 and 38) on the main window,
// offscreen: the controls they build in the switch's order, the I/O Setup tab that only the
// fast I/O module or the hidden pages option shows, and the rows whose visibility these motors
// set apart from the Vox400 rows.
#include "FamilyPagesKit.h"

#include <QGroupBox>
#include <QTabWidget>

using namespace vx;
using namespace vxtest;

namespace {

struct TFamilyCase {
    int Family;
    int PageRows;
    bool HwMembersInTheIoModesOnly;  // the HW block rows under "Input selection" carry the mask 0x80FF
};

void PrintTo(const TFamilyCase& c, std::ostream* out) { *out << "family " << c.Family; }

class PatchedVoxPages : public TFamilyPages, public testing::WithParamInterface<TFamilyCase> {
protected:
    PatchedVoxPages() : TFamilyPages(GetParam().Family) {}

    bool IoSetupTabShown() const { return Shown(ControlOf(Lists->Pages(), 63)); }
};

} // namespace

TEST_P(PatchedVoxPages, TheSwitchBuildsPagesThenTestThenStatusControls)
{
    const int pages = GetParam().PageRows;
    ASSERT_EQ(Lists->Pages().RowCount, pages);
    ASSERT_EQ(Count(), pages + 3 + 39);
    ExpectControlsBuiltFromRows({"Main", "I/O Setup", "Registers", "Advanced", "Filter parameters"});
    EXPECT_EQ(ControlOf(Lists->Pages(), pages - 1), pages - 1);
    EXPECT_EQ(ControlOf(Lists->Test(), 0), pages);
    EXPECT_EQ(ControlOf(Lists->Test(), 2), pages + 2);
    EXPECT_EQ(ControlOf(Lists->Status(), 0), pages + 3);
    EXPECT_EQ(ControlOf(Lists->Status(), 38), pages + 3 + 38);
    EXPECT_EQ(Window->Control(pages - 1)->Caption(), "SERIAL_NUMBER");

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

TEST_P(PatchedVoxPages, TheIoSetupTabNeedsTheFastIoModuleOrTheHiddenPages)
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

// In "Coil" (mask 0x800) the Vox800 HW blocks show only their headings and "Input selection";
// in "Position" (0x4) every row of the blocks is shown.
TEST_P(PatchedVoxPages, TheHwBlockRowsFollowTheirMasks)
{
    struct TMode {
        int StartupMode;
        bool MembersShown;
    };
    const bool ioModesOnly = GetParam().HwMembersInTheIoModesOnly;
    for (const TMode mode : {TMode{2, true}, TMode{19, !ioModesOnly}}) {
        SCOPED_TRACE("startup mode " + std::to_string(mode.StartupMode));
        ReportStartupMode(mode.StartupMode);
        for (int n = 1; n <= 12; ++n) {
            const int heading = n <= 10 ? 144 + 9 * n : 145 + 9 * n;
            EXPECT_TRUE(Shown(ControlOf(Lists->Pages(), heading))) << "block " << n;
            EXPECT_TRUE(Shown(ControlOf(Lists->Pages(), heading + 1))) << "block " << n << " Input selection";
            for (int member = 2; member <= 8; ++member) {
                const int control = ControlOf(Lists->Pages(), heading + member);
                EXPECT_EQ(Shown(control), mode.MembersShown) << Describe(control) << " of block " << n;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Families, PatchedVoxPages,
                         testing::Values(TFamilyCase{46, 327, false}, TFamilyCase{6, 325, true},
                                         TFamilyCase{94, 325, true}, TFamilyCase{22, 327, false},
                                         TFamilyCase{38, 327, false}),
                         [](const testing::TestParamInfo<TFamilyCase>& info) {
                             return "Family" + std::to_string(info.param.Family);
                         });
