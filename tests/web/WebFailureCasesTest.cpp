// Failures of the firmware check and of the program update against the local HTTPS server:
// each one reaches the user as a failure with its reason in words, never as "nothing new", and
// leaves nothing behind in the user data folder, the staging folder or the program folder.
#include "RecordingTarget.h"
#include "TempDir.h"
#include "WebServerFixture.h"
#include "ZipPackageBuilder.h"

#include "platform/WindowMessages.h"
#include "web/WebUpdate.h"
#include "web/WebUpdate2.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

// An upper bound for each wait on a reported result, not an expected duration; the waits end as
// soon as the awaited code has arrived.
constexpr int FailureRunBoundMs = 60000;
constexpr int FailureStopBoundMs = 10000;
constexpr const char* FailurePassword = "Lm7WqRx2Hd";
// Relative to the server's root and closed by a slash, because the file names are appended to it
// directly.
constexpr const char* ProgramFolder = "software/Veltrix/";

// What one thread told its window.
struct TToldUser {
    // In order of arrival, so that back() is the last thing the user was told.
    std::vector<int> Codes;
    // Firmware: the WM_VX_WEBREFUSED texts and the reason of a failed list. Program: the texts
    // of code 8.
    std::vector<std::string> Texts;
    // The LParam of each puProgress message; a refused package must never bring the value 100
    // here.
    std::vector<std::intptr_t> Progress;
};

class WebFailureCases : public TWebServerFixture {
protected:
    // The base comes first: it makes the program folder that is written to here and the work
    // folder that MakeKeyPair needs. The public half of FStranger is never put into
    // update-keys.pem, so what it signs has a well-formed signature by a key that is not trusted.
    void SetUp() override
    {
        TWebServerFixture::SetUp();
        WriteWholeFile(ProgramDir() + "/Veltrix", "the running program");
        FStranger = MakeKeyPair("stranger");
    }

    // Starts from the working firmware access and changes only the address and the stall limit, so
    // the test's CA and the trusted keys stay the same in every case and cannot be the cause of a
    // failure.
    vx::SWebAccess Access(const std::string& folder, const std::string& how) const
    {
        vx::SWebAccess access = FirmwareAccess();
        access.BaseUrl = Https(folder);
        // Gives the "1 s" in the expected stall texts; another limit here needs other texts in the
        // case table.
        access.Limits.StallLimitMs = 1000;
        if (how == "http")
            access.BaseUrl = Http(folder);
        if (how == "other name")
            access.BaseUrl = "https://localhost:" + Https("").substr(std::string("https://127.0.0.1:").size()) + folder;
        return access;
    }

    // Runs one check to its end and returns all it posted. Both handlers are set before Start, so
    // no early message is missed. They write to told by reference, which is why told is declared
    // before the thread object and outlives it.
    TToldUser RunFirmwareCheck(const vx::SWebAccess& access)
    {
        TRecordingTarget target;
        TToldUser told;
        target.OnCode(vx::WM_VX_WEBREFUSED, [&told](vx::TMessage& message) {
            if (const auto* text = message.PayloadAs<std::string>())
                told.Texts.push_back(*text);
        });
        target.OnCode(vx::WM_VX_WEBFILES, [&told](vx::TMessage& message) {
            told.Codes.push_back(static_cast<int>(message.WParam));
            // A WM_VX_WEBFILES message carries a string only in some cases; with another payload
            // the code alone is recorded.
            if (const auto* reason = message.PayloadAs<std::string>())
                told.Texts.push_back(*reason);
        });
        vx::TWebUpdate update(target.Id(), access);
        update.Start();
        // EXPECT and not ASSERT, since the fatal macros of GoogleTest return without a value and
        // so do not fit a function that returns one.
        EXPECT_TRUE(target.WaitFor([&told](auto&) { return !told.Codes.empty(); }, FailureRunBoundMs));
        EXPECT_TRUE(update.WaitFor(FailureStopBoundMs));
        // The thread has ended, but messages it posted may still be queued; they are delivered
        // here, so a second result code would be seen by the caller.
        QCoreApplication::processEvents();
        return told;
    }

    // Fetches the release information and, when it came, asks for the download; returns once a
    // failure or the staged package was reported.
    TToldUser RunProgramUpdate(const vx::SWebAccess& access)
    {
        TRecordingTarget target;
        TToldUser told;
        target.OnCode(vx::WM_VX_PROGUPDATE, [&told](vx::TMessage& message) {
            told.Codes.push_back(static_cast<int>(message.WParam));
            // For this code LParam holds a pointer to characters; they are copied into a
            // std::string while the message is being handled.
            if (message.WParam == vx::puFailureText)
                told.Texts.push_back(reinterpret_cast<const char*>(message.LParam));
            if (message.WParam == vx::puProgress)
                told.Progress.push_back(message.LParam);
        });
        // Looks through all codes so far, not only the last, because several messages may arrive
        // within one wait.
        const auto saw = [&told](int code) { return std::count(told.Codes.begin(), told.Codes.end(), code) > 0; };
        vx::TWebUpdate2 update(target.Id(), access, FailurePassword);
        update.Start();
        EXPECT_TRUE(target.WaitFor([&](auto&) { return saw(vx::puReleaseRead) || saw(vx::puFailed); }, FailureRunBoundMs));
        // Without release information there is no package to ask for, so after a failed fetch the
        // download is left out.
        if (saw(vx::puReleaseRead)) {
            update.StartDownload();
            EXPECT_TRUE(target.WaitFor([&](auto&) { return saw(vx::puStaged) || saw(vx::puFailed); }, FailureRunBoundMs));
        }
        // After a failed install the thread stays idle for another StartDownload, so it has to be
        // told to end or the wait below would run into its bound.
        update.Terminate();
        EXPECT_TRUE(update.WaitFor(FailureStopBoundMs));
        QCoreApplication::processEvents();
        return told;
    }

    // Path of the private key file whose signatures the program must refuse.
    std::string FStranger;
};

// Puts all texts into one string so that a single search finds a reason in whichever message it
// came.
std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

TEST_F(WebFailureCases, EachFailureIsToldWithItsReasonAndLeavesNothing)
{
    struct TCase {
        const char* Name;
        const char* How;  // "", "http" or "other name"
        // What the firmware folder and the program folder serve.
        std::function<void()> Publish;
        // Expected in the firmware check's texts (nullptr: the case is one of packages only)
        // and in the program update's.
        const char* FirmwareReason;
        const char* ProgramReason;
        bool ProgramRetries;  // the release information was read, so the fetch is not the failure
    };
    // Publishes a list with one name and the file it names. The list carries no signature; the
    // file is signed by the trusted key or by the stranger's.
    const auto firmware = [this](const std::string& name, const std::string& bytes, bool stranger) {
        Publish(std::string(Firmware) + "files4.txt", name, "");
        Publish(std::string(Firmware) + name, bytes, stranger ? FStranger : TrustedKey());
    };
    // The release information names the package as written, while the file is stored in lower
    // case, the name that is requested: "StallPKG.zip" is published as "stallpkg.zip".
    const auto program = [this](const std::string& package, const std::string& bytes, bool stranger) {
        Publish(std::string(ProgramFolder) + "releaseinfoA.txt", "1.6043 " + package + "\nnotes", "");
        std::string lower = package;
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        Publish(std::string(ProgramFolder) + lower, bytes, stranger ? FStranger : TrustedKey());
    };
    // Built once with the password RunProgramUpdate hands over, so in the cases that use it
    // neither the archive nor its password is the reason for the refusal.
    const std::string zip = TZipPackageBuilder().File("VeltrixU", "new").Password(FailurePassword).Bytes();
    // The Publish functions capture by reference and run only inside the loop, after the folders
    // were emptied. "no zip" is signed by the trusted key, so it is the content that is refused
    // there and not the signature.
    const std::vector<TCase> cases = {
        {"a stalled download", "",
         [&] {
             firmware("stall.vaf", "x", false);
             program("StallPKG.zip", zip, false);
         },
         "These files could not be downloaded:\nstall.vaf: no data came for 1 s",
         "The update package StallPKG.zip could not be downloaded: no data came for 1 s", true},
        {"a certificate for another name", "other name",
         [&] {
             firmware("a.vaf", "x", false);
             program("VeltrixPKG.zip", zip, false);
         },
         "the server's certificate does not match its name",
         "The release information could not be read: the server's certificate does not match its name", false},
        {"an http address", "http",
         [&] {
             firmware("a.vaf", "x", false);
             program("VeltrixPKG.zip", zip, false);
         },
         "only https addresses are allowed", "The release information could not be read: only https addresses are allowed",
         false},
        {"a package that is not a zip", "", [&] { program("VeltrixPKG.zip", "no zip", false); },
         nullptr, "The update package cannot be unpacked: it is not a zip archive.", true},
        {"a bad signature", "",
         [&] {
             firmware("forged.vaf", "x", true);
             program("VeltrixPKG.zip", zip, true);
         },
         "forged.vaf: the signature does not match", "The signature of the update package VeltrixPKG.zip does not match",
         true},
    };
    // Holds paths only, so the comparison finds added or missing files but not changed contents.
    const std::vector<std::string> programBefore = vxtest::SortedPathsUnder(ProgramDir());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Drops the files and signatures of the case before; Publish alone would leave them on the
        // server.
        fs::remove_all(ServerRoot() + "/" + Firmware);
        fs::remove_all(ServerRoot() + "/" + ProgramFolder);
        c.Publish();
        // The log grows through all cases, so only the difference from this count belongs to the
        // present one.
        const std::size_t requestsBefore = Requests().size();

        if (c.FirmwareReason) {
            const TToldUser told = RunFirmwareCheck(Access(Firmware, c.How));
            // Fatal, because the next lines read the first code; more than one would mean that the
            // check reported its end twice.
            ASSERT_EQ(told.Codes.size(), 1u);
            EXPECT_NE(told.Codes[0], vx::wfNothingNew);
            EXPECT_NE(told.Codes[0], vx::wfDownloaded);
            EXPECT_NE(Joined(told.Texts).find(c.FirmwareReason), std::string::npos) << Joined(told.Texts);
            EXPECT_TRUE(DataFiles().empty());
        }

        const TToldUser told = RunProgramUpdate(Access(ProgramFolder, c.How));
        // One text in all: a failure told twice would fail here as well.
        ASSERT_EQ(told.Texts.size(), 1u);
        EXPECT_EQ(told.Texts[0], c.ProgramReason);
        ASSERT_GE(told.Codes.size(), 2u);
        EXPECT_EQ(told.Codes.back(), vx::puFailed);
        EXPECT_EQ(std::count(told.Codes.begin(), told.Codes.end(), vx::puFetching), 1) << "no retry of a lasting failure";
        // ProgramRetries is true where the failure comes after the release information was read,
        // as with a bad signature; in the other cases that code must be absent.
        EXPECT_EQ(std::count(told.Codes.begin(), told.Codes.end(), vx::puReleaseRead), c.ProgramRetries ? 1 : 0);
        EXPECT_EQ(std::count(told.Progress.begin(), told.Progress.end(), 100), 0) << "a refused file is not complete";
        EXPECT_FALSE(fs::exists(vx::TWebUpdate2::StagingDir()));
        EXPECT_TRUE(DataFiles().empty());
        EXPECT_EQ(vxtest::SortedPathsUnder(ProgramDir()), programBefore);
        // Holds for the http case too: the address is refused before the plain server sees a
        // request.
        EXPECT_TRUE(PlainRequests().empty());
        if (std::string(c.How) != "")
            EXPECT_EQ(Requests().size(), requestsBefore) << "nothing is asked of a server that cannot be trusted";
    }
}

} // namespace
} // namespace vxtest
