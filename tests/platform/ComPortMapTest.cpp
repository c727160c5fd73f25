/*
 * Checks how the number of a COM port is turned into a device path, which may come from a
 * VELTRIX_COMn variable, from a settings lookup or from a default table, in this order. The lookup
 * is state shared by the whole program, so the fixture clears it around each case. The environment
 * variables are held by scoped objects in the tests. The last case runs the real lookup against a
 * configuration file in a temporary folder.
 */
#include "platform/ComPortMap.h"
#include "platform/Paths.h"

#include "platform/qt/ComPortSettings.h"
#include "platform/qt/SettingsStore.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using vxtest::TScopedEnv;

// Every case starts without a settings lookup and without VELTRIX_COMn for the ports it uses.
class ComPortMap : public ::testing::Test {
protected:
    void SetUp() override { vx::SetComPortSettingLookup(nullptr); }
    void TearDown() override { vx::SetComPortSettingLookup(nullptr); }
};

// Tries both ends of each block of 32 ports: 1 to 32 are ttyS, 33 to 64 ttyUSB and 65 to 96
// ttyACM, each counted from 0, so port 64 is ttyUSB31. Ports from 97 on have no default.
TEST_F(ComPortMap, DefaultTableWhenNotTurnedOff)
{
    TScopedEnv noDefault("VELTRIX_NO_DEFAULT_COMS", std::nullopt);
    const struct {
        int Port;
        std::optional<std::string> Path;
    } cases[] = {
        {1, "/dev/ttyS0"}, {32, "/dev/ttyS31"}, {33, "/dev/ttyUSB0"}, {64, "/dev/ttyUSB31"},
        {65, "/dev/ttyACM0"}, {96, "/dev/ttyACM31"}, {97, std::nullopt}, {256, std::nullopt},
        {0, std::nullopt}, {-1, std::nullopt}, {257, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::ComPortPath(c.Port), c.Path) << "COM" << c.Port;
}

TEST_F(ComPortMap, TurningTheTableOffLeavesNoDevice)
{
    TScopedEnv noDefault("VELTRIX_NO_DEFAULT_COMS", "1");
    for (int port : {1, 32, 33, 65, 96})
        EXPECT_EQ(vx::ComPortPath(port), std::nullopt) << "COM" << port;
}

TEST_F(ComPortMap, EnvironmentBeforeSettingsBeforeTable)
{
    TScopedEnv noDefault("VELTRIX_NO_DEFAULT_COMS", std::nullopt);
    TScopedEnv com3("VELTRIX_COM3", "/tmp/from-env");
    TScopedEnv com4("VELTRIX_COM4", std::nullopt);
    TScopedEnv com5("VELTRIX_COM5", "");
    // Even with its variable set, port 300 must stay without a path, while port 200 below gets one
    // from the settings although the table ends at 96.
    TScopedEnv com300("VELTRIX_COM300", "/tmp/out-of-range");
    vx::SetComPortSettingLookup([](int port) -> std::optional<std::string> {
        if (port == 3 || port == 4)
            return "/tmp/from-settings";
        if (port == 200)
            return "/tmp/high-port";
        return std::nullopt;
    });
    EXPECT_EQ(vx::ComPortPath(3), "/tmp/from-env");
    EXPECT_EQ(vx::ComPortPath(4), "/tmp/from-settings");
    EXPECT_EQ(vx::ComPortPath(5), "/dev/ttyS4"); // an empty variable counts as none
    EXPECT_EQ(vx::ComPortPath(200), "/tmp/high-port");
    EXPECT_EQ(vx::ComPortPath(300), std::nullopt);
}

// The installed lookup reads the "ComPorts" section of Veltrix.conf, both what the store
// wrote and what a person typed into the file.
TEST_F(ComPortMap, SettingsSectionOfTheConfigFile)
{
    vxtest::TTempDir config;
    TScopedEnv xdg("XDG_CONFIG_HOME", config.Str());
    // With the table off, ports 9 and 10 can't fall back to a ttyS device, so no path means that
    // the settings gave none.
    TScopedEnv noDefault("VELTRIX_NO_DEFAULT_COMS", "1");
    ASSERT_TRUE(vx::MakeDirs(config / "Halvex"));
    {
        // The block closes the file, so both typed lines are on disk before the store opens it.
        std::ofstream file(config / "Halvex/Veltrix.conf");
        file << "[ComPorts]\n7=/dev/ttyUSB3\n9=int:5\n";
    }
    {
        vx::TSettingsStore store("Software\\Halvex\\Veltrix");
        store.SubKey("ComPorts")->WriteText("8", "/dev/pts/42");
        // The store's entry must be in the file before the lookup is installed and asked, and port
        // 7 shows that writing it kept the typed line.
        ASSERT_TRUE(store.Flush());
    }
    vx::InstallComPortSettings();
    EXPECT_EQ(vx::ComPortPath(7), "/dev/ttyUSB3");
    EXPECT_EQ(vx::ComPortPath(8), "/dev/pts/42");
    EXPECT_EQ(vx::ComPortPath(9), std::nullopt); // not a text value
    EXPECT_EQ(vx::ComPortPath(10), std::nullopt);
}

} // namespace
