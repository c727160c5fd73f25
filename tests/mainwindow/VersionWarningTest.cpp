// The warning that a module's and a motor's firmware do not go together compares the versions
// the firmware dialog holds; a window whose dialog is not made yet knows no versions.
#include "MainWindowTestKit.h"
#include "update/gui/FirmwareUpdate.h"

#include <string>

using namespace vx;
using namespace vxtest;

namespace {

class VersionWarningTest : public TWindowFixture {};

TEST_F(VersionWarningTest, ComparingVersionsMakesNoFirmwareDialog)
{
    Switch(0);
    Window->FModuleType = 1;
    Window->UpdateWarnings();
    EXPECT_EQ(Window->FFirmwareDialog, nullptr);
    EXPECT_FALSE(Window->FWarnings[8]);
}

TEST_F(VersionWarningTest, TheDialogsVersionsDecideOnceItIsMade)
{
    struct TCase {
        int Module, Motor;
        bool Warning;
    };
    const TCase cases[] = {{250, 950, true}, {350, 850, true}, {350, 950, false}, {250, 850, false}, {0, 950, false}};
    Switch(0);
    Window->FModuleType = 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE("module " + std::to_string(c.Module) + ", motor " + std::to_string(c.Motor));
        Window->FirmwareDialog().FModuleVersion = c.Module;
        Window->FirmwareDialog().FMotorVersion = c.Motor;
        Window->UpdateWarnings();
        EXPECT_EQ(Window->FWarnings[8], c.Warning);
    }
}

} // namespace
