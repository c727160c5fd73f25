// The program update thread against the local HTTPS server: the release check, the signed
// package unpacked in staging, placing it with the updater's start, and every refusal.
#include "RecordingTarget.h"
#include "ScopedEnv.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "WebServerFixture.h"
#include "ZipPackageBuilder.h"

#include "platform/WindowMessages.h"
#include "web/WebUpdate2.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vxtest {
namespace {

namespace fs = std::filesystem;
using vx::WM_VX_PROGUPDATE;

// Generous, because a single wait can cover 21 failed attempts or the download of a 25 MiB
// package.
constexpr int Update2RunBoundMs = 120000;
constexpr int Update2StopBoundMs = 10000;
constexpr const char* Password = "Lm7WqRx2Hd";
constexpr const char* UpdateFolder = "software/Veltrix/";
// The first line holds the version and the package name, the rest are the release notes. The
// package name is in mixed case, while the file is published in lower case.
constexpr const char* Release = "1.6043 VeltrixPKG.zip\nline one\nline two";

// Mode is the whole st_mode, file type included, so a file replaced by a folder or link of the
// same name counts as a change.
struct TFileState {
    std::string Bytes;
    unsigned Mode = 0;
    bool operator==(const TFileState&) const = default;
};
using TSnapshot = std::map<std::string, TFileState>;

// Maps each path below the folder, relative to it, to its content and mode. Two equal snapshots
// mean that no file was added, lost, rewritten or given other permissions.
TSnapshot SnapshotOf(const std::string& folder)
{
    TSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat info {};
        // lstat and not stat, so a symbolic link is recorded with its own type and not that of its
        // target.
        lstat(entry.path().c_str(), &info);
        const std::string name = fs::relative(entry.path(), folder).string();
        snapshot[name] = {entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : std::string(),
                          static_cast<unsigned>(info.st_mode)};
    }
    return snapshot;
}

// CPU time in clock ticks of every thread of this process but the calling one.
long OtherThreadsTicks()
{
    long ticks = 0;
    const std::string self = std::to_string(gettid());
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self)
            continue;
        const std::string stat = ReadWholeFile(task.path().string() + "/stat");
        // The second field is the thread name in parentheses and may itself hold blanks or
        // parentheses, so the text is cut after the last one: "7 (a b) S 1" leaves "S 1", which
        // begins with field 3.
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::string field;
        long utime = 0, stime = 0;
        // Counting starts at 3 to keep the field numbers of the stat format, where 14 is user time
        // and 15 is system time, both in clock ticks.
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14)
                utime = std::stol(field);
            if (i == 15)
                stime = std::stol(field);
        }
        ticks += utime + stime;
    }
    return ticks;
}

struct TUpdateRun {
    std::vector<int> Codes;
    std::vector<std::string> Texts;
    std::vector<std::intptr_t> Progress;
};

class WebUpdate2Test : public TWebServerFixture {
protected:
    void SetUp() override
    {
        TWebServerFixture::SetUp();
        FUpdaterLog = WorkDir() + "/updater-runs.txt";
        // The stand-in updater records how it was started, then waits to be stopped.
        WriteWholeFile(ProgramDir() + "/Updater",
                       "#!/bin/sh\n{ echo \"args=$#\"; echo \"cwd=$(pwd)\"; } >> " + FUpdaterLog + "\nexec sleep 60\n");
        // A newly written file has no execute permission, and without it the start of the updater
        // would fail.
        fs::permissions(ProgramDir() + "/Updater", fs::perms(0755));
        WriteWholeFile(ProgramDir() + "/Veltrix", "the running program");
        WriteWholeFile(ProgramDir() + "/libold.so", "old library");
        // Sets the mode outright, so it does not depend on the umask; one test expects 0644 on the
        // library that replaces this one.
        fs::permissions(ProgramDir() + "/libold.so", fs::perms(0644));
        FTarget.OnCode(WM_VX_PROGUPDATE, [this](vx::TMessage& message) {
            FRun.Codes.push_back(static_cast<int>(message.WParam));
            if (message.WParam == vx::puFailureText)
                FRun.Texts.push_back(reinterpret_cast<const char*>(message.LParam));
            if (message.WParam == vx::puProgress)
                FRun.Progress.push_back(message.LParam);
        });
    }

    // The thread is ended before the updater is stopped, and both before the servers go, so
    // nothing still works on the folders. FUpdate is null when a test never started one.
    void TearDown() override
    {
        if (FUpdate) {
            FUpdate->Terminate();
            EXPECT_TRUE(FUpdate->WaitFor(Update2StopBoundMs));
            FUpdate->StopUpdater();
        }
        TWebServerFixture::TearDown();
    }

    vx::SWebAccess ProgramAccess() const
    {
        vx::SWebAccess access;
        access.BaseUrl = Https(UpdateFolder);
        access.CAFile = CaFile();
        access.Keys = vx::LoadUpdateKeys("");
        return access;
    }

    // Covers the kinds of entry an update brings: the new program VeltrixU, a new library, a
    // folder with a file in it, and libold.so, which SetUp has already put into the program
    // folder.
    static TZipPackageBuilder Package()
    {
        TZipPackageBuilder package;
        package.File("VeltrixU", "new program").File("libnew.so", "new library").Folder("lang/")
            .File("lang/de.txt", "Deutsch").File("libold.so", "replaced library").Password(Password);
        return package;
    }

    // The release information and the package under the lower-case name the thread asks for.
    void PublishRelease(const std::string& package, const std::string& key)
    {
        Publish(std::string(UpdateFolder) + "releaseinfoA.txt", Release, "");
        Publish(std::string(UpdateFolder) + "veltrixpkg.zip", package, key);
    }

    // Assigning a new object destroys the one before, so a test that starts twice first lets the
    // earlier thread end.
    void Start(vx::SWebAccess access)
    {
        FUpdate = std::make_unique<vx::TWebUpdate2>(FTarget.Id(), std::move(access), Password);
        FUpdate->Start();
    }

    // The thread has ended: whatever it posted is queued by now.
    static void DeliverQueued()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // Searches everything recorded since FRun was last cleared, so a code from an earlier run
    // would satisfy a wait at once.
    bool Saw(int code) const { return std::find(FRun.Codes.begin(), FRun.Codes.end(), code) != FRun.Codes.end(); }

    // Fetches and, when that worked, installs; returns when the thread has ended or is idle.
    void FetchAndInstall() { FetchAndInstall(ProgramAccess()); }
    // Goes through both stages: waits for the release information, asks for the download, waits
    // for the staged package or a failure. An ASSERT in here leaves only this function and the
    // test goes on, so the callers check the last code themselves.
    void FetchAndInstall(vx::SWebAccess access)
    {
        Start(std::move(access));
        ASSERT_TRUE(FTarget.WaitFor([this](auto&) { return Saw(vx::puReleaseRead) || Saw(vx::puFailed); }, Update2RunBoundMs));
        // When the release information could not be read, the test ends up here and not in a
        // second wait that could only time out.
        ASSERT_TRUE(Saw(vx::puReleaseRead));
        FUpdate->StartDownload();
        ASSERT_TRUE(FTarget.WaitFor([this](auto&) { return Saw(vx::puStaged) || Saw(vx::puFailed); }, Update2RunBoundMs));
        // 7 or 2 is the last message of an install, so everything before it was recorded. After
        // 7 the thread ends; after 2 it waits for another StartDownload.
        if (Saw(vx::puStaged))
            ASSERT_TRUE(FUpdate->WaitFor(Update2StopBoundMs));
    }

    std::string Staged() const { return vx::TWebUpdate2::StagingDir() + "/files"; }
    std::string UpdaterRuns() const { return ReadWholeFile(FUpdaterLog); }

    // FUpdate is declared after the target and the records, so it is destroyed before the things
    // its messages go to.
    TRecordingTarget FTarget;
    TUpdateRun FRun;
    std::unique_ptr<vx::TWebUpdate2> FUpdate;
    std::string FUpdaterLog;
};

// Follows one update through its whole life: staged with the program folder unchanged, applied
// with the updater running, then called off with everything put back. The snapshot taken before
// the fetch is the measure at each stage.
TEST_F(WebUpdate2Test, StagesTheSignedPackageAndPlacesItOnlyWhenApplied)
{
    PublishRelease(Package().Bytes(), TrustedKey());
    const TSnapshot before = SnapshotOf(ProgramDir());
    FetchAndInstall();

    EXPECT_EQ(FRun.Codes.front(), vx::puFetching);
    EXPECT_EQ(FUpdate->GetReleaseNotes(), "line one\nline two");
    // "1.6043" is reported as one number, 1 * 256 + 6043 = 6299.
    EXPECT_EQ(FUpdate->GetVersion(), 6299);
    // The closing blank ends the path in the log line; without it the request for the .sig file
    // would match this line too.
    EXPECT_TRUE(Requested("/software/Veltrix/veltrixpkg.zip "));
    EXPECT_TRUE(Requested("/software/Veltrix/veltrixpkg.zip.sig "));
    ASSERT_FALSE(FRun.Progress.empty());
    EXPECT_EQ(FRun.Progress.back(), 100);
    EXPECT_EQ(FRun.Codes.back(), vx::puStaged);
    EXPECT_TRUE(FRun.Texts.empty());
    EXPECT_EQ(vxtest::SortedPathsUnder(Staged()),
              (std::vector<std::string>{"VeltrixU", "lang", "lang/de.txt", "libnew.so", "libold.so"}));
    // Lists the whole staging folder, so a downloaded package or signature left beside "files"
    // would show up.
    EXPECT_EQ(vxtest::SortedPathsUnder(vx::TWebUpdate2::StagingDir()), (std::vector<std::string>{"files", "files/VeltrixU",
              "files/lang", "files/lang/de.txt", "files/libnew.so", "files/libold.so"}));
    // Exactly 0700: no other user can read or exchange the staged files before they are placed.
    EXPECT_EQ(fs::status(vx::TWebUpdate2::StagingDir()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(SnapshotOf(ProgramDir()), before);
    EXPECT_EQ(UpdaterRuns(), "");

    std::string failure;
    ASSERT_TRUE(FUpdate->ApplyUpdate(failure)) << failure;
    ASSERT_TRUE(FUpdate->UpdaterRunning());
    const pid_t pid = FUpdate->UpdaterPid();
    // The name changes to "sleep" when the script reaches its exec. By then its echo lines are
    // written, so the log can be read below without a race.
    ASSERT_TRUE(WaitUntil([&] { return ReadWholeFile("/proc/" + std::to_string(pid) + "/comm") == "sleep\n"; }, Update2RunBoundMs));
    // $# does not count the program's own name, so 0 means that no argument was passed. The path
    // is made canonical so that links in the temporary folder's path do not matter.
    EXPECT_EQ(UpdaterRuns(), "args=0\ncwd=" + fs::canonical(ProgramDir()).string() + "\n");
    EXPECT_EQ(SettledDescriptors(pid, Update2RunBoundMs),
              (std::vector<std::string>{"0 -> /dev/null", "1 -> /dev/null", "2 -> /dev/null"}));
    const TSnapshot after = SnapshotOf(ProgramDir());
    // The new program must come out executable and the other files not, whatever the builder
    // recorded for them.
    EXPECT_EQ(after.at("VeltrixU"), (TFileState{"new program", S_IFREG | 0755}));
    EXPECT_EQ(after.at("libnew.so"), (TFileState{"new library", S_IFREG | 0644}));
    EXPECT_EQ(after.at("libold.so"), (TFileState{"replaced library", S_IFREG | 0644}));
    EXPECT_EQ(after.at("lang/de.txt"), (TFileState{"Deutsch", S_IFREG | 0644}));
    EXPECT_EQ(after.at("Veltrix"), before.at("Veltrix"));
    // The replaced library's backup and the list stay for the updater; no temporaries stay,
    // and staging is gone.
    std::string backup;
    // Only the beginning of the backup's name is fixed, so it is looked up by prefix; rfind with
    // position 0 matches at the start alone.
    for (const auto& [name, state] : after)
        if (name.rfind("libold.so.old-", 0) == 0)
            backup = name;
    ASSERT_FALSE(backup.empty());
    EXPECT_EQ(after.at(backup), before.at("libold.so"));
    std::vector<std::string> listed;
    // Each line holds a placed path, a tab, and the name of the backup if something was replaced.
    // New files and folders have nothing after the tab, as in "lang/\t".
    std::istringstream list(after.at("VeltrixU.placed").Bytes);
    for (std::string line; std::getline(list, line);)
        listed.push_back(line);
    // The order in the list is not part of what is tested.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"VeltrixU\t", "lang/\t", "lang/de.txt\t", "libnew.so\t",
                                                "libold.so\t" + backup}));
    // The six are VeltrixU, libnew.so, lang, lang/de.txt, the backup and VeltrixU.placed.
    // libold.so was there before and does not count, so a temporary file left behind would make
    // seven.
    EXPECT_EQ(after.size(), before.size() + 6);
    EXPECT_FALSE(fs::exists(vx::TWebUpdate2::StagingDir()));

    // Called off (the program was not closed): every placed file goes back.
    FUpdate->StopUpdater();
    // The updater is stopped first, so it is not running while the files are moved back.
    FUpdate->DiscardUpdate();
    EXPECT_EQ(SnapshotOf(ProgramDir()), before);
}

// Discarding after staging but before ApplyUpdate: only the staging folder has to go, and the
// updater must never have run.
TEST_F(WebUpdate2Test, DiscardLeavesTheProgramFolderAsItWas)
{
    PublishRelease(Package().Bytes(), TrustedKey());
    const TSnapshot before = SnapshotOf(ProgramDir());
    FetchAndInstall();
    ASSERT_EQ(FRun.Codes.back(), vx::puStaged);
    FUpdate->DiscardUpdate();
    EXPECT_FALSE(fs::exists(vx::TWebUpdate2::StagingDir()));
    EXPECT_EQ(SnapshotOf(ProgramDir()), before);
    EXPECT_FALSE(FUpdate->UpdaterRunning());
    EXPECT_EQ(UpdaterRuns(), "");
}

// Checks the unpacking against an archive from an independent tool, so that an error shared by the
// package builder and the reader cannot hide.
TEST_F(WebUpdate2Test, UnpacksWhatTheZipToolWritesWithThePassword)
{
    const std::string source = WorkDir() + "/zip-source";
    WriteWholeFile(source + "/VeltrixU", "new program");
    WriteWholeFile(source + "/readme.txt", std::string(100000, 'r'));
    const std::string package = WorkDir() + "/tool.zip";
    // -j stores bare names without the source folder, which puts VeltrixU at the top level where
    // the update needs it; -P encrypts the entries with the program's password.
    RunTool("zip", {"-q", "-j", "-P", Password, package, source + "/VeltrixU", source + "/readme.txt"});
    PublishRelease(ReadWholeFile(package), TrustedKey());
    FetchAndInstall();
    ASSERT_EQ(FRun.Codes.back(), vx::puStaged) << (FRun.Texts.empty() ? "" : FRun.Texts.front());
    EXPECT_EQ(ReadWholeFile(Staged() + "/VeltrixU"), "new program");
    EXPECT_EQ(ReadWholeFile(Staged() + "/readme.txt"), std::string(100000, 'r'));
}

TEST_F(WebUpdate2Test, ProgressOfALargePackageRisesToOneHundred)
{
    // A fixed seed gives the same bytes in each run. Random data hardly compresses, so the package
    // stays at about 25 MiB and is long enough in transit for several progress messages.
    std::mt19937 random(58);
    std::string big(25u << 20, '\0');
    for (char& c : big)
        c = static_cast<char>(random());
    // No password is set on this package, so the run also shows that plain entries are unpacked
    // although the program has one.
    TZipPackageBuilder package;
    package.File("VeltrixU", "new program").File("big.bin", big);
    PublishRelease(package.Bytes(), TrustedKey());
    FetchAndInstall();
    ASSERT_EQ(FRun.Codes.back(), vx::puStaged);
    // With a single value the comparison of neighbours below would check nothing.
    ASSERT_GE(FRun.Progress.size(), 2u);
    for (std::size_t i = 0; i < FRun.Progress.size(); ++i) {
        EXPECT_GE(FRun.Progress[i], 0);
        EXPECT_LE(FRun.Progress[i], 100);
        // Equal neighbours are allowed; only a step back is an error.
        if (i > 0)
            EXPECT_GE(FRun.Progress[i], FRun.Progress[i - 1]) << "at " << i;
    }
    EXPECT_EQ(FRun.Progress.back(), 100);
    EXPECT_EQ(ReadWholeFile(Staged() + "/big.bin").size(), big.size());
}

TEST_F(WebUpdate2Test, AFetchThatFailsTwentyOneTimesEndsInOneFailure)
{
    // No release information is published: every attempt gets 404.
    Start(ProgramAccess());
    ASSERT_TRUE(FTarget.WaitFor([this](auto&) { return Saw(vx::puFailed); }, Update2RunBoundMs));
    // After the failed fetch this call must start nothing; a download or another fetch would add
    // codes to the exact list compared below.
    FUpdate->StartDownload();
    FUpdate->Terminate();
    ASSERT_TRUE(FUpdate->WaitFor(Update2StopBoundMs));
    // Fetches late messages before the comparison, so a second failure could not slip by unseen.
    DeliverQueued();
    // The whole course is 23 codes: 21 attempts, then one text and one failure. The attempts
    // before the last fail without a word to the user.
    std::vector<int> expected(21, vx::puFetching);
    expected.push_back(vx::puFailureText);
    expected.push_back(vx::puFailed);
    EXPECT_EQ(FRun.Codes, expected);
    EXPECT_EQ(FRun.Texts, std::vector<std::string>{"The release information could not be read: the server answered 404"});
    // One request for each attempt, so the codes stand for real fetches.
    EXPECT_EQ(Requests().size(), 21u);
}

TEST_F(WebUpdate2Test, WaitingForTheDownloadUsesNoProcessor)
{
    PublishRelease(Package().Bytes(), TrustedKey());
    Start(ProgramAccess());
    ASSERT_TRUE(FTarget.WaitFor([this](auto&) { return Saw(vx::puReleaseRead); }, Update2RunBoundMs));
    // The message about the release information can arrive before the thread has reached its wait,
    // and the work in between must not be measured.
    ASSERT_TRUE(WaitUntil([this] { return FUpdate->State() == vx::TWebUpdate2::TState::Wait; }, Update2RunBoundMs));
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long start = OtherThreadsTicks();
    const auto began = std::chrono::steady_clock::now();
    // Two seconds of the test's own event loop; the worker's time is what is measured.
    WaitUntil([&] { return std::chrono::steady_clock::now() - began >= std::chrono::seconds(2); }, 10000);
    const long used = OtherThreadsTicks() - start;
    // Less than 5 percent of two seconds. With 100 ticks per second the right side is 1000, so at
    // most 9 ticks may be used; a loop that polls without pause would use about 200.
    EXPECT_LT(used * 100, 5 * 2 * ticksPerSecond) << used << " ticks";
    // Shows that the thread was waiting for the whole time and had not simply ended, which would
    // use no processor either.
    EXPECT_EQ(FUpdate->State(), vx::TWebUpdate2::TState::Wait);
}

// A refused install: its texts, then 2, and nothing placed in the program folder.
struct TRefusal {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* Label;
    // A function and not the bytes, so that a package is built when its test runs and not when the
    // tests are registered.
    std::function<std::string()> Package;
    // The key that signs it: "" none, "other" a key that is not trusted.
    const char* Signer;
    const char* Text;
};

class WebUpdate2Refusals : public WebUpdate2Test, public ::testing::WithParamInterface<TRefusal> {};

// The smallest content that has the required VeltrixU, so each refusal below comes from the one
// thing its case adds or changes.
TZipPackageBuilder WithNewProgram()
{
    TZipPackageBuilder package;
    package.File("VeltrixU", "new program");
    return package;
}

const std::string Untouched = "The update package holds an entry that is not unpacked: ";

// After the refusal ApplyUpdate is tried as well: it must fail without touching the program folder
// or starting the updater.
TEST_P(WebUpdate2Refusals, PlacesNothingAndSaysWhy)
{
    const TRefusal& refusal = GetParam();
    // The untrusted pair is made only for the case that needs it; an empty signer makes Publish
    // leave out the .sig file.
    const std::string signer = std::string(refusal.Signer) == "trusted" ? TrustedKey()
                             : std::string(refusal.Signer) == "other"   ? MakeKeyPair("other")
                                                                        : std::string();
    PublishRelease(refusal.Package(), signer);
    const TSnapshot before = SnapshotOf(ProgramDir());
    FetchAndInstall();
    // Compares the whole list, so a second text would fail as well as a wrong one.
    EXPECT_EQ(FRun.Texts, std::vector<std::string>{refusal.Text});
    ASSERT_GE(FRun.Codes.size(), 2u);
    EXPECT_EQ(FRun.Codes[FRun.Codes.size() - 2], vx::puFailureText);
    EXPECT_EQ(FRun.Codes.back(), vx::puFailed);
    EXPECT_EQ(SnapshotOf(ProgramDir()), before);
    std::string failure;
    EXPECT_FALSE(FUpdate->ApplyUpdate(failure));
    EXPECT_EQ(SnapshotOf(ProgramDir()), before);
    EXPECT_EQ(UpdaterRuns(), "");
}

// Cases about the content are signed by the trusted key; otherwise the signature would be refused
// first and the content never looked at. In each bad entry case VeltrixU comes before the bad
// entry, so good entries ahead of it do not save the package.
INSTANTIATE_TEST_SUITE_P(
    Packages, WebUpdate2Refusals,
    ::testing::Values(
        TRefusal{"BadSignature", [] { return WithNewProgram().Bytes(); }, "other",
                 "The signature of the update package VeltrixPKG.zip does not match"},
        TRefusal{"NoSignature", [] { return WithNewProgram().Bytes(); }, "",
                 "The update package VeltrixPKG.zip has no signature"},
        TRefusal{"WrongPassword", [] { return WithNewProgram().Password("not the one").Bytes(); }, "trusted",
                 "The update package cannot be unpacked: its password does not match the program's."},
        TRefusal{"ParentPart", [] { return WithNewProgram().File("../x", "x").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: ../x"},
        TRefusal{"Absolute", [] { return WithNewProgram().File("/etc/x", "x").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: /etc/x"},
        TRefusal{"Backslash", [] { return WithNewProgram().File("a\\b", "x").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: a\\b"},
        TRefusal{"Drive", [] { return WithNewProgram().File("C:x", "x").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: C:x"},
        TRefusal{"RunningProgram", [] { return WithNewProgram().File("Veltrix", "x").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: Veltrix"},
        TRefusal{"SymbolicLink", [] { return WithNewProgram().Link("libold.so", "/etc/passwd").Bytes(); }, "trusted",
                 "The update package holds an entry that is not unpacked: libold.so"},
        TRefusal{"TooManyEntries",
                 [] {
                     auto package = WithNewProgram();
                     // With VeltrixU these make 10001 entries, one more than allowed. They are
                     // empty, so it is the number and not the size that is refused.
                     for (int i = 0; i < 10000; ++i)
                         package.File("f" + std::to_string(i), "");
                     return package.Bytes();
                 },
                 "trusted", "The update package holds more than 10000 entries"},
        TRefusal{"NoNewProgram", [] { return TZipPackageBuilder().File("lib.so", "x").Bytes(); }, "trusted",
                 "The update package holds no VeltrixU"}),
    [](const auto& info) { return std::string(info.param.Label); });

TEST_F(WebUpdate2Test, AReadOnlyProgramFolderIsRefusedBeforeTheDownload)
{
    PublishRelease(Package().Bytes(), TrustedKey());
    // Taken while VELTRIX_PROGRAM_DIR still names the test's program folder with its
    // update-keys.pem; the next statement changes the variable.
    vx::SWebAccess access = ProgramAccess();
    // Not writable even for root: creating a file there fails.
    TScopedEnv program("VELTRIX_PROGRAM_DIR", "/proc");
    FetchAndInstall(std::move(access));
    EXPECT_EQ(FRun.Texts, std::vector<std::string>{"The program folder is not writable: /proc"});
    EXPECT_EQ(FRun.Codes.back(), vx::puFailed);
    // The release information is still read, but the package is not fetched when it could not be
    // placed anyway.
    EXPECT_FALSE(Requested("veltrixpkg.zip"));
}

// Missing settings are found before any connection is made, and trying again cannot help, so the
// 21 attempts of a failed fetch do not apply.
TEST_F(WebUpdate2Test, WithoutServerOrKeyNothingIsRequested)
{
    struct TCase {
        const char* Text;
        bool ClearServer;
    };
    for (const TCase& c : {TCase{"No update server is set", true}, TCase{"No update key is installed", false}}) {
        SCOPED_TRACE(c.Text);
        // Saw looks through all recorded codes; without this the second case would find the first
        // one's puFailed and stop waiting at once.
        FRun = {};
        vx::SWebAccess access = ProgramAccess();
        if (c.ClearServer)
            access.BaseUrl.clear();
        else
            access.Keys = vx::TTrustedKeys();
        Start(access);
        ASSERT_TRUE(FTarget.WaitFor([this](auto&) { return Saw(vx::puFailed); }, Update2RunBoundMs));
        FUpdate->Terminate();
        ASSERT_TRUE(FUpdate->WaitFor(Update2StopBoundMs));
        DeliverQueued();
        EXPECT_EQ(FRun.Codes, (std::vector<int>{vx::puFetching, vx::puFailureText, vx::puFailed}));
        EXPECT_EQ(FRun.Texts, std::vector<std::string>{c.Text});
    }
    // The log covers both cases, as nothing clears it between them.
    EXPECT_TRUE(Requests().empty());
}

// Both cases stage the package without trouble and break only in ApplyUpdate, one while files are
// being placed and one after that, when the updater is started. Either way the files already
// placed have to be taken back.
TEST_F(WebUpdate2Test, AFailedPlacingOrStartPutsTheProgramFolderBack)
{
    struct TCase {
        const char* Label;
        std::function<void(const std::string& program)> Break;
        const char* Text;
    };
    // The folder in the way is not empty, so a file cannot simply be renamed over it. Mode 0644
    // takes away the updater's execute permission.
    const TCase cases[] = {
        // A folder stands where the second file goes.
        {"folder in the way", [](const std::string& program) { fs::create_directories(program + "/libnew.so/inside"); },
         "The update could not be placed in the program folder: "},
        {"updater not runnable", [](const std::string& program) { fs::permissions(program + "/Updater", fs::perms(0644)); },
         "Could not start updater"},
    };
    PublishRelease(Package().Bytes(), TrustedKey());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        FRun = {};
        c.Break(ProgramDir());
        // Taken after Break, since the obstacle or the changed mode is part of the state that has
        // to come back.
        const TSnapshot before = SnapshotOf(ProgramDir());
        FetchAndInstall();
        ASSERT_EQ(FRun.Codes.back(), vx::puStaged);
        std::string failure;
        EXPECT_FALSE(FUpdate->ApplyUpdate(failure));
        // Compares the beginning only, because the first text goes on with a reason after the
        // colon; rfind gives 0 on a match and npos otherwise.
        EXPECT_EQ(failure.rfind(c.Text, 0), 0u) << failure;
        EXPECT_FALSE(FUpdate->UpdaterRunning());
        EXPECT_EQ(SnapshotOf(ProgramDir()), before);
        EXPECT_EQ(UpdaterRuns(), "");
        // Ends this case's update object before the program folder is repaired for the next one.
        FUpdate.reset();
        // Undoes both kinds of damage, whichever case ran; remove_all on a path that does not
        // exist is no error.
        fs::remove_all(ProgramDir() + "/libnew.so");
        fs::permissions(ProgramDir() + "/Updater", fs::perms(0755));
    }
}

} // namespace
} // namespace vxtest
