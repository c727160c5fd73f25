// The updater's steps against a fake host: the swap, the waits for the program's end, the
// registration and its stop at the first failure, the outcome line and the start.
#include "FakeHost.h"

#include "Registration.h"
#include "UpdaterSteps.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vxtest {
namespace {

using updater::TFileKind;

// The three roots are the program, data and config folders, in that order. The constants below
// spell out the full results instead of joining them through InProgramDir, so a wrong join shows
// up as a missing file and not as two equal mistakes.
const updater::TUpdaterPaths Paths{"/opt/vx", "/home/t/.local/share", "/home/t/.config"};
const std::string Program = "/opt/vx/Veltrix";
const std::string NewProgram = "/opt/vx/VeltrixU";
const std::string Outcome = "/home/t/.local/share/Veltrix/update-result.txt";
const std::string MimePackage = "/home/t/.local/share/mime/packages/halvex-vox.xml";
const std::string DesktopEntry = "/home/t/.local/share/applications/halvex-veltrix.desktop";
const std::string MimeApps = "/home/t/.config/mimeapps.list";
const std::vector<std::string> RegistrationFolders = {"/home/t/.local/share/mime",
                                                      "/home/t/.local/share/applications", "/home/t/.config"};

// Link and Folder give the same host state: HostWith stores both as TFileKind::Other, since the
// swap only has to tell a regular file from anything else.
enum class TNew { Present, Absent, Link, Folder };
enum class TLock { Free, ReleasedAfter5s, HeldFor25s };

// Tells which of the three registration files exist, whatever they hold. The tests compare the
// whole set, so a file too many fails just as a missing one does.
std::set<std::string> RegistrationFiles(const TFakeHost& host)
{
    std::set<std::string> found;
    for (const std::string& path : {MimePackage, DesktopEntry, MimeApps})
        if (host.Files.count(path))
            found.insert(path);
    return found;
}

// Builds the host at the moment the updater starts. Bytes "old" and "new" mark the two
// executables, so a later look at Program tells which one is in place.
TFakeHost HostWith(TNew kind, TLock lock, bool readOnly)
{
    TFakeHost host;
    // The modes differ on purpose: the old program is executable with 0755, the new one arrives
    // with 0600. Finding 0755 after a swap therefore shows that the updater set the mode and did
    // not just move the file.
    host.Files[Program] = {TFileKind::Regular, "old", 0755};
    if (kind == TNew::Present)
        host.Files[NewProgram] = {TFileKind::Regular, "new", 0600};
    else if (kind != TNew::Absent)
        host.Files[NewProgram] = {TFileKind::Other, "", 0777};
    // Lock attempts come at 2000, 4000, 6000 and so on up to 22000. An end at 5000 is thus noticed
    // at 6000, and an end at 25000 lies behind the last attempt.
    host.ProgramEndsAtMs = lock == TLock::Free ? 0 : lock == TLock::ReleasedAfter5s ? 5000 : 25000;
    // Only the registration folders become read-only. The Veltrix folder beside them stays
    // writable, so the outcome line is expected in these rounds too.
    if (readOnly)
        host.ReadOnly = RegistrationFolders;
    return host;
}

TEST(UpdaterSteps, CaseTable)
{
    struct TCase {
        TNew Kind;
        TLock Lock;
        bool Swapped;
        // Time on the fake host's clock when RunUpdater returns. 2000 is the first pause alone,
        // 6000 adds two more pauses of 2000, and 22000 adds ten.
        long WaitMs;
        const char* Outcome; // nullptr: none written
    };
    const char* applied = "applied\n";
    const char* notRegular = "not applied: VeltrixU is not a regular file\n";
    const char* notEnded = "not applied: the program did not end (another Veltrix window may still be open)\n";
    // An absent or irregular VeltrixU ends at 2000 even while the program is held: without
    // something to swap, the updater does not wait for the lock. Link and Folder share the lock
    // states between them, as they look the same to the host.
    const TCase cases[] = {
        {TNew::Present, TLock::Free, true, 2000, applied},
        {TNew::Present, TLock::ReleasedAfter5s, true, 6000, applied},
        {TNew::Present, TLock::HeldFor25s, false, 22000, notEnded},
        {TNew::Absent, TLock::Free, false, 2000, nullptr},
        {TNew::Absent, TLock::ReleasedAfter5s, false, 2000, nullptr},
        {TNew::Absent, TLock::HeldFor25s, false, 2000, nullptr},
        {TNew::Link, TLock::Free, false, 2000, notRegular},
        {TNew::Link, TLock::HeldFor25s, false, 2000, notRegular},
        {TNew::Folder, TLock::Free, false, 2000, notRegular},
        {TNew::Folder, TLock::ReleasedAfter5s, false, 2000, notRegular},
    };
    for (const TCase& c : cases) {
        // Each case runs with and without writable registration folders, and the expected swap,
        // wait and outcome stay the same. A failed registration must not change any of them.
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "new " << static_cast<int>(c.Kind) << " lock " << static_cast<int>(c.Lock)
                                            << (readOnly ? " read-only" : " writable"));
            TFakeHost host = HostWith(c.Kind, c.Lock, readOnly);
            updater::TUpdaterHost parts = host.Host();
            updater::RunUpdater(Paths, parts);

            EXPECT_EQ(host.Files.at(Program).Bytes, c.Swapped ? "new" : "old");
            // What was not swapped in does not stay beside the old program.
            EXPECT_EQ(host.Files.count(NewProgram), 0u);
            // The mode is checked only after a swap, where the file came in with 0600.
            if (c.Swapped) {
                EXPECT_EQ(host.Files.at(Program).Mode, 0755u);
            }
            // The rename has to happen under the program lock, and the lock has to be given back
            // on every path, also when nothing was swapped.
            EXPECT_FALSE(host.RenamedWithoutLock);
            EXPECT_FALSE(host.ProgramLockHeld);
            // ASSERT, because the next line reads element 0. The program starts exactly once
            // whatever became of the update; each entry pairs the path with the bytes found there
            // at the start.
            ASSERT_EQ(host.Started.size(), 1u);
            EXPECT_EQ(host.Started[0], std::make_pair(Program, std::string(c.Swapped ? "new" : "old")));
            EXPECT_EQ(host.NowMs, c.WaitMs);
            // The expected set depends on readOnly alone and not on c.Swapped, so registration
            // runs even when there is no new program.
            const std::set<std::string> registered =
                readOnly ? std::set<std::string>{} : std::set<std::string>{MimePackage, DesktopEntry, MimeApps};
            EXPECT_EQ(RegistrationFiles(host), registered);
            // With no new program there is nothing to report, so the file must not exist at all.
            // In the other cases "none" stands in for a missing file, which makes the comparison
            // fail without reading an empty optional.
            if (c.Outcome)
                EXPECT_EQ(host.Read(Outcome).value_or("none"), c.Outcome);
            else
                EXPECT_FALSE(host.Read(Outcome));
        }
    }
}

TEST(UpdaterSteps, LockAttemptsComeAtOnceThenEveryTwoSecondsElevenAtMost)
{
    // The program ends only at 25000, so each attempt fails and the whole series can be seen.
    TFakeHost host = HostWith(TNew::Present, TLock::HeldFor25s, false);
    updater::TUpdaterHost parts = host.Host();
    updater::RunUpdater(Paths, parts);
    std::vector<long> expected;
    // From 2000 to 22000 in steps of 2000 makes (22000 - 2000) / 2000 + 1 = 11 attempts.
    for (long at = 2000; at <= 22000; at += 2000)
        expected.push_back(at);
    EXPECT_EQ(host.LockAttemptsAtMs, expected);
}

// The program folder as an update leaves it before the updater runs: the new executable, a new
// library, a replaced library with its backup, and the list of what was placed.
TFakeHost PlacedHost(TLock lock)
{
    TFakeHost host = HostWith(TNew::Present, lock, false);
    host.Files["/opt/vx/libold.so"] = {TFileKind::Regular, "new library", 0644};
    host.Files["/opt/vx/libold.so.old-Ab12Cd"] = {TFileKind::Regular, "old library", 0644};
    // The fake host has no kind of its own for folders, so lang is an entry of kind Other with no
    // bytes.
    host.Files["/opt/vx/lang"] = {TFileKind::Other, "", 0755};
    host.Files["/opt/vx/lang/de.txt"] = {TFileKind::Regular, "Deutsch", 0644};
    // Each line holds a name, a tab and the name of its backup, which is empty where nothing was
    // replaced. "../../etc/x" leads from /opt/vx to /etc/x, outside the program folder. "lang/"
    // with its slash names a placed folder and comes after the file in it, so a walk in list order
    // meets the file first.
    host.Files["/opt/vx/VeltrixU.placed"] = {
        TFileKind::Regular, "VeltrixU\t\nlibold.so\tlibold.so.old-Ab12Cd\nlang/de.txt\t\n../../etc/x\t\nlang/\t\n", 0644};
    return host;
}

// Maps each path under /opt/vx/ to its bytes. Comparing the whole map also catches leftovers such
// as a backup, the list or VeltrixU.
std::map<std::string, std::string> ProgramFolder(const TFakeHost& host)
{
    std::map<std::string, std::string> files;
    for (const auto& [path, file] : host.Files)
        if (path.rfind("/opt/vx/", 0) == 0)
            files[path] = file.Bytes;
    return files;
}

TEST(UpdaterSteps, ASwapThatFailsPutsBackEveryPlacedFileAndSaysWhy)
{
    struct TCase {
        const char* Name;
        TLock Lock;
        const char* RenameError;
        const char* Outcome;
    };
    // The two ways a swap can fail after files were placed. RenameError is the host's text and
    // comes back in the outcome after "not applied: "; the second case leaves it empty because the
    // lock is never won.
    const TCase cases[] = {
        {"the rename fails", TLock::Free, "Permission denied", "not applied: Permission denied\n"},
        {"another window holds the program", TLock::HeldFor25s, "",
         "not applied: the program did not end (another Veltrix window may still be open)\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeHost host = PlacedHost(c.Lock);
        // Without this file the list's "../../etc/x" would have nothing to delete, and the check
        // below would prove nothing.
        host.Files["/etc/x"] = {TFileKind::Regular, "outside", 0644};
        host.RenameError = c.RenameError;
        updater::TUpdaterHost parts = host.Host();
        updater::RunUpdater(Paths, parts);
        // Just two entries are left: libold.so holds its backup's bytes again, while VeltrixU,
        // lang with de.txt, the backup and the list are gone.
        const std::map<std::string, std::string> old = {{Program, "old"}, {"/opt/vx/libold.so", "old library"}};
        EXPECT_EQ(ProgramFolder(host), old);
        EXPECT_EQ(host.Files.count("/etc/x"), 1u) << "a name outside the program folder is never touched";
        EXPECT_EQ(host.Read(Outcome).value_or(""), c.Outcome);
        ASSERT_EQ(host.Started.size(), 1u);
        EXPECT_EQ(host.Started[0].second, "old");
    }
}

TEST(UpdaterSteps, ASwapThatWorksKeepsThePlacedFilesAndDropsTheBackups)
{
    TFakeHost host = PlacedHost(TLock::Free);
    updater::TUpdaterHost parts = host.Host();
    updater::RunUpdater(Paths, parts);
    // VeltrixU has become Veltrix, and the backup and the list are gone. The folder lang stays and
    // shows up with empty bytes.
    const std::map<std::string, std::string> placed = {{Program, "new"},
                                                       {"/opt/vx/libold.so", "new library"},
                                                       {"/opt/vx/lang", ""},
                                                       {"/opt/vx/lang/de.txt", "Deutsch"}};
    EXPECT_EQ(ProgramFolder(host), placed);
    EXPECT_EQ(host.Read(Outcome).value_or(""), "applied\n");
}

TEST(UpdaterSteps, TheMutexIsHeldFromTheStartUntilJustBeforeTheProgramStarts)
{
    struct TCase {
        bool Available;
        std::vector<std::string> Events;
    };
    // The release comes before the start, so the started program does not meet a mutex still held
    // by the updater. One sleep is enough here because the lock is free at the first attempt.
    const TCase cases[] = {
        {true, {"mutex", "sleep 2000", "release", "start"}},
        // Without a mutex nothing waits for one and nothing is released.
        {false, {"sleep 2000", "start"}},
    };
    for (const TCase& c : cases) {
        TFakeHost host = HostWith(TNew::Present, TLock::Free, false);
        host.MutexAvailable = c.Available;
        updater::TUpdaterHost parts = host.Host();
        updater::RunUpdater(Paths, parts);
        EXPECT_EQ(host.Events, c.Events);
        EXPECT_EQ(host.Files.at(Program).Bytes, "new");
    }
}

TEST(UpdaterSteps, RegistrationStopsAtItsFirstFailureAndTheSwapStillRuns)
{
    struct TCase {
        const char* Name;
        std::string ProgramDir;
        std::vector<std::string> ReadOnly;
        std::set<std::string> Written;
    };
    // The growing sets show the order of the steps: MIME package, desktop entry, then
    // mimeapps.list. In the last two cases no folder is read-only; the program path itself stops
    // the desktop entry, after the package has been written.
    const TCase cases[] = {
        {"applications read-only", "/opt/vx", {"/home/t/.local/share/applications"}, {MimePackage}},
        {"config read-only", "/opt/vx", {"/home/t/.config"}, {MimePackage, DesktopEntry}},
        {"'=' in the folder", "/opt/a=b", {}, {MimePackage}},
        {"line feed in the folder", "/opt/a\nb", {}, {MimePackage}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        updater::TUpdaterPaths paths = Paths;
        paths.ProgramDir = c.ProgramDir;
        // HostWith puts its files under /opt/vx, so the host is filled by hand for the other
        // program folders.
        TFakeHost host;
        host.Files[paths.InProgramDir("Veltrix")] = {TFileKind::Regular, "old", 0755};
        host.Files[paths.InProgramDir("VeltrixU")] = {TFileKind::Regular, "new", 0600};
        host.ReadOnly = c.ReadOnly;
        updater::TUpdaterHost parts = host.Host();
        updater::RunUpdater(paths, parts);
        EXPECT_EQ(RegistrationFiles(host), c.Written);
        EXPECT_EQ(host.Files.at(paths.InProgramDir("Veltrix")).Bytes, "new");
        EXPECT_EQ(host.Started.size(), 1u);
    }
}

TEST(UpdaterSteps, RegistrationWritesTheTypeTheEntryAndTheDefaultAndUpdatesTheDatabase)
{
    TFakeHost host;
    // The user's own associations must survive. The new group is added after them, behind a blank
    // line.
    host.Files[MimeApps] = {TFileKind::Regular, "[Added Associations]\ntext/plain=ed.desktop\n", 0644};
    updater::TUpdaterHost parts = host.Host();
    // Register is called on its own here, so neither a program file nor a lock is needed.
    updater::Register(Paths, parts);
    EXPECT_EQ(host.Files.at(MimePackage).Bytes, updater::MimePackage());
    EXPECT_EQ(host.Files.at(DesktopEntry).Bytes, *updater::DesktopEntry(Program));
    EXPECT_EQ(host.Files.at(MimeApps).Bytes, "[Added Associations]\ntext/plain=ed.desktop\n\n[Default Applications]\n"
                                             "application/x-halvex-vox=halvex-veltrix.desktop\n");
    // The tool runs once and gets the mime folder, not the packages folder below it where the file
    // was written.
    EXPECT_EQ(host.ToolRuns, std::vector<std::string>{"/usr/bin/update-mime-database /home/t/.local/share/mime"});
}

TEST(UpdaterSteps, AProgramFolderAtTheRootTakesOneSeparator)
{
    // Joining "/" and the name with a further separator would give "//Veltrix".
    updater::TUpdaterPaths paths = Paths;
    paths.ProgramDir = "/";
    EXPECT_EQ(paths.InProgramDir("Veltrix"), "/Veltrix");
    TFakeHost host;
    updater::TUpdaterHost parts = host.Host();
    // The host has no files at all, yet the start is still attempted and the registration still
    // written.
    updater::RunUpdater(paths, parts);
    ASSERT_EQ(host.Started.size(), 1u);
    EXPECT_EQ(host.Started[0].first, "/Veltrix");
    // The path stands in quotes, so a folder with spaces stays one argument; %f is the desktop
    // entry field for a single file.
    EXPECT_NE(host.Files.at(DesktopEntry).Bytes.find("Exec=\"/Veltrix\" %f\n"), std::string::npos);
}

} // namespace
} // namespace vxtest
