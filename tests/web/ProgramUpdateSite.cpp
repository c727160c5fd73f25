/*
 * Prepares a program folder and a web folder with which a test can play through a whole update.
 * The constructor writes a shell script as the updater, and its log is the link to UpdaterRuns and
 * UpdaterStarts, which read the starts back from it. A test publishes a release first and then
 * passes Settings to the code under test, so that both sides use the same server, certificate and
 * password.
 */
#include "ProgramUpdateSite.h"

#include "ZipPackageBuilder.h"

#include <algorithm>
#include <filesystem>

namespace vxtest {

namespace fs = std::filesystem;

namespace {
constexpr const char* Folder = "software/Veltrix/";
} // namespace

TProgramUpdateSite::TProgramUpdateSite()
{
    // Called by hand because an object held as a member is not run by the test framework; the
    // destructor calls TearDown to match.
    SetUp();
    FUpdaterLog = WorkDir() + "/updater-runs.txt";
    // The line is logged before the wait, and exec lets sleep keep the script's process id, so
    // stopping that id ends the wait too.
    WriteWholeFile(ProgramDir() + "/Updater",
                   "#!/bin/sh\necho started >> " + FUpdaterLog + "\nexec sleep 60\n");
    fs::permissions(ProgramDir() + "/Updater", fs::perms(0755));
    WriteWholeFile(ProgramDir() + "/Veltrix", "the running program");
}

TProgramUpdateSite::~TProgramUpdateSite()
{
    TearDown();
}

void TProgramUpdateSite::PublishRelease(const std::string& releaseInfo, const std::string& package,
                                        const std::string& signer)
{
    Publish(std::string(Folder) + "releaseinfoA.txt", releaseInfo, "");
    Publish(std::string(Folder) + "veltrixpkg.zip", package, signer.empty() ? TrustedKey() : signer);
}

void TProgramUpdateSite::PublishRelease(const std::string& releaseInfo)
{
    PublishRelease(releaseInfo, Package());
}

std::string TProgramUpdateSite::Package()
{
    TZipPackageBuilder package;
    package.File("VeltrixU", "new program").File("libnew.so", "new library").Password(PackagePassword);
    return package.Bytes();
}

vx::SUpdateSettings TProgramUpdateSite::Settings(const std::string& prefix) const
{
    vx::SUpdateSettings settings;
    settings.Server = Https(prefix);
    settings.CAFile = CaFile();
    settings.PackagePassword = PackagePassword;
    return settings;
}

std::string TProgramUpdateSite::UpdaterRuns() const
{
    return ReadWholeFile(FUpdaterLog);
}

int TProgramUpdateSite::UpdaterStarts() const
{
    const std::string runs = UpdaterRuns();
    // Counts line ends, so a line still without its end is not yet a start.
    return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
}

void TProgramUpdateSite::RemoveUpdater() const
{
    fs::remove(ProgramDir() + "/Updater");
}

} // namespace vxtest
