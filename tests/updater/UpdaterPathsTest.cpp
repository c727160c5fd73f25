// The updater spells the program's folder rules itself: the XDG folders, with relative values
// ignored, and the private folder of its mutex agree with the program's for the same environment.
#include "ScopedEnv.h"
#include "TempDir.h"

#include "UpdaterPaths.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>

namespace vxtest {
namespace {

TEST(UpdaterPaths, TheFoldersAgreeWithTheProgramsForEachEnvironment)
{
    TTempDir work;
    const std::string home = work.Str() + "/home", runtime = work.Str() + "/runtime", tmp = work.Str() + "/tmp";
    // The runtime folder must really exist, since the last case shows that a missing one is passed
    // over for the temporary folder.
    std::filesystem::create_directories(runtime);
    std::filesystem::create_directories(tmp);
    struct TCase {
        const char* Name;
        std::optional<std::string> Data, Config, Runtime;
        std::string DataHome, ConfigHome, LockFolder;
    };
    const std::string uid = std::to_string(geteuid());
    // An unset value and a relative one have the same result: the defaults under HOME, and a lock
    // folder in TMPDIR whose name ends in the effective user id.
    const TCase cases[] = {
        {"set", "/x/data", "/x/config", runtime, "/x/data", "/x/config", runtime + "/veltrix"},
        {"unset", std::nullopt, std::nullopt, std::nullopt, home + "/.local/share", home + "/.config",
         tmp + "/veltrix-" + uid},
        {"relative", "data", "config", "runtime", home + "/.local/share", home + "/.config", tmp + "/veltrix-" + uid},
        {"runtime folder missing", std::nullopt, std::nullopt, runtime + "/none", home + "/.local/share",
         home + "/.config", tmp + "/veltrix-" + uid},
    };
    // These two hold for all cases, while the XDG variables are set anew in each pass. Pointing
    // TMPDIR into the work folder keeps the fallback out of the machine's own temporary folder.
    TScopedEnv homeEnv("HOME", home);
    TScopedEnv tmpEnv("TMPDIR", tmp);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedEnv data("XDG_DATA_HOME", c.Data);
        TScopedEnv config("XDG_CONFIG_HOME", c.Config);
        TScopedEnv run("XDG_RUNTIME_DIR", c.Runtime);
        const updater::TUpdaterPaths paths = updater::PathsFromEnvironment();
        EXPECT_EQ(paths.DataHome, c.DataHome);
        EXPECT_EQ(paths.ConfigHome, c.ConfigHome);
        // Compared with the program's own function under the same environment: the program can
        // find the outcome only if both name the same file.
        EXPECT_EQ(paths.OutcomeFile(), vx::UserDataDir() + "/update-result.txt");
        EXPECT_EQ(updater::LockFolderPath(), c.LockFolder);
        // If the two differed, the updater and the program would lock different files and neither
        // would hold the other back.
        EXPECT_EQ(updater::LockFolderPath(), vx::PrivateTempDir());
    }
}

} // namespace
} // namespace vxtest
