// Where the update settings and the trusted keys come from.
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WebServerFixture.h"

#include "platform/Paths.h"
#include "platform/qt/SettingsStore.h"
#include "web/UpdateSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// Points the program, data and configuration folders into a temporary folder, so that a user's
// real settings neither reach the tests nor are changed by them.
class UpdateSettingsTest : public ::testing::Test {
protected:
    // Must stay the first member: the variables below build their values from it, and members are
    // destroyed in reverse, so the environment is restored while the folder object still exists.
    TTempDir Work;
    TScopedEnv Program{"VELTRIX_PROGRAM_DIR", (Work / "program").string()};
    TScopedEnv Data{"XDG_DATA_HOME", (Work / "data").string()};
    TScopedEnv Config{"XDG_CONFIG_HOME", (Work / "config").string()};

    void SetUp() override { fs::create_directories(Work / "program"); }
};

TEST_F(UpdateSettingsTest, TheShippedDefaultsHoldOnlyThePackagePassword)
{
    // Uses the defaults file of the source tree itself, so a server or key path added there fails
    // this test.
    fs::copy_file(VX_WEB_DEFAULTS_FILE, vx::ProgramDir() + "/Veltrix.defaults.conf");
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    const vx::SUpdateSettings settings = vx::ReadUpdateSettings(store);
    EXPECT_EQ(settings.Server, "");
    EXPECT_EQ(settings.CAFile, "");
    EXPECT_EQ(settings.KeyFile, "");
    EXPECT_EQ(settings.PackagePassword, "Lm7WqRx2Hd");
    // With no server set, the access counts as not configured, whatever folder is asked for.
    EXPECT_FALSE(vx::MakeWebAccess(settings, "firmwares/ZADoru/").Configured());
}

TEST_F(UpdateSettingsTest, TheUsersValuesComeBeforeTheProgramFoldersDefaults)
{
    WriteWholeFile(vx::ProgramDir() + "/Veltrix.defaults.conf",
                   "[General]\nUpdateServer=https://updates.example/\nUpdateCAFile=text:/etc/ca.pem\n"
                   "UpdateKeyFile=/etc/keys.pem\nPackagePassword=Abc123defG\n");
    // A copy in the user data folder is never read.
    WriteWholeFile(vx::UserDataDir() + "/Veltrix.defaults.conf", "[General]\nUpdateKeyFile=/tmp/evil.pem\n");
    vx::TSettingsStore store("Software\\Halvex\\Veltrix");
    store.WriteText("UpdateServer", "https://mine.example");
    // An empty value that the user stored still counts as set: it hides the default "Abc123defG"
    // instead of falling back to it.
    store.WriteText("PackagePassword", "");

    const vx::SUpdateSettings settings = vx::ReadUpdateSettings(store);
    EXPECT_EQ(settings.Server, "https://mine.example");
    // Not set by the user, so it comes from the defaults file, where "text:/etc/ca.pem" loses its
    // "text:" prefix.
    EXPECT_EQ(settings.CAFile, "/etc/ca.pem");
    EXPECT_EQ(settings.KeyFile, "/etc/keys.pem");
    EXPECT_EQ(settings.PackagePassword, "");
    const vx::SWebAccess access = vx::MakeWebAccess(settings, "firmwares/ZADoru/");
    // The stored server has no closing slash, so one is put in before the folder.
    EXPECT_EQ(access.BaseUrl, "https://mine.example/firmwares/ZADoru/");
    EXPECT_EQ(access.CAFile, "/etc/ca.pem");
    // The defaults file itself is left as it was.
    EXPECT_NE(ReadWholeFile(vx::ProgramDir() + "/Veltrix.defaults.conf").find("Abc123defG"), std::string::npos);
}

class TrustedKeysTest : public TWebServerFixture {};

TEST_F(TrustedKeysTest, EveryEd25519KeyOfTheFilesCountsAndNothingElse)
{
    const std::string second = MakeKeyPair("second");
    const std::string userOnly = MakeKeyPair("user");
    RunTool("openssl", {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-out",
                        WorkDir() + "/ec.key"});
    RunTool("openssl", {"pkey", "-in", WorkDir() + "/ec.key", "-pubout", "-out", WorkDir() + "/ec.pub"});
    // The EC key stands between the two Ed25519 keys, so the loader has to skip it and read on to
    // find the second.
    WriteWholeFile(ProgramDir() + "/update-keys.pem",
                   ReadWholeFile(PublicKeyOf(TrustedKey())) + ReadWholeFile(WorkDir() + "/ec.pub")
                       + ReadWholeFile(PublicKeyOf(second)));
    // A key file of the same name in the user's data folder must not add to the trusted keys.
    WriteWholeFile(DataDir() + "/update-keys.pem", ReadWholeFile(PublicKeyOf(userOnly)));

    // The program folder gives 2 keys. A file named in the settings adds its own, 2 + 1 = 3, and a
    // missing one leaves the 2 in force.
    EXPECT_EQ(vx::LoadUpdateKeys("").Count(), 2u);
    EXPECT_EQ(vx::LoadUpdateKeys(PublicKeyOf(userOnly)).Count(), 3u);
    EXPECT_EQ(vx::LoadUpdateKeys(WorkDir() + "/missing.pem").Count(), 2u);

    vx::TTrustedKeys onlyEc;
    // False tells that the file yielded no usable key, although it is a well-formed PEM file.
    EXPECT_FALSE(onlyEc.AddPemFile(WorkDir() + "/ec.pub"));
    EXPECT_TRUE(onlyEc.Empty());
}

} // namespace
} // namespace vxtest
