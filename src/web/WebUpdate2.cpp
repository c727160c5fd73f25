/*
 * Fetches a program release in the background and then swaps it into the program folder. Execute
 * is a state machine: Fetch leads to Wait on success and to Idle once it gives up, StartDownload
 * moves Wait to Install, and a staged package ends the thread while a failed install goes back to
 * Wait. FInfo is shared under FInfoMutex, the requests and FStaged are atomic. After the thread
 * has ended, ApplyUpdate places the staged files and starts the updater, and DiscardUpdate undoes
 * whatever was reached.
 */
#include "web/WebUpdate2.h"

#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "web/HandOverNames.h"
#include "web/PackagePlacement.h"
#include "web/PackageUnpacker.h"
#include "web/ProxyLogin.h"
#include "web/SignedDownload.h"
#include "web/WebAddress.h"
#include "web/WebUpdate.h"
#include "web/Wininet.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace fs = std::filesystem;

namespace {

std::string LowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Creating a file tells what the permission bits alone do not (a read-only mount, or root).
bool FolderWritable(const std::string& folder)
{
    std::string probe = folder + "/.write-test-XXXXXX";
    // mkostemp writes the name it chose over the six X in place, so probe names the real file when
    // it is unlinked.
    const int fd = mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// An empty private folder, made anew.
bool MakeEmptyStaging(const std::string& folder)
{
    std::error_code ec;
    // A folder that does not exist is no error for remove_all. The mkdir at the end fails on an
    // existing folder, so true means a new and empty one.
    fs::remove_all(folder, ec);
    if (ec || !MakeDirs(fs::path(folder).parent_path().string(), 0700))
        return false;
    return mkdir(folder.c_str(), 0700) == 0;
}

} // namespace

TWebUpdate2::TWebUpdate2(WindowId window, SWebAccess access, std::string packagePassword)
    : FWindow(window), FAccess(std::move(access)), FPackagePassword(std::move(packagePassword))
{
}

TWebUpdate2::~TWebUpdate2()
{
    // The thread must end before the members go: Execute uses the mutex, the event and the strings
    // until it returns.
    Terminate();
    WaitFor(-1);
}

std::string TWebUpdate2::StagingDir()
{
    return UserDataDir() + "/" + StagingFolderName;
}

std::string TWebUpdate2::GetReleaseNotes() const
{
    std::lock_guard lock(FInfoMutex);
    return FInfo.ReleaseNotes;
}

std::int64_t TWebUpdate2::GetVersion() const
{
    // One lock covers both numbers, so they belong to the same release; major 3 and minor field 5
    // give 3 x 256 + 5 = 773.
    std::lock_guard lock(FInfoMutex);
    return ProgramVersionNumber(FInfo.Major, FInfo.MinorField);
}

int TWebUpdate2::Major() const
{
    std::lock_guard lock(FInfoMutex);
    return FInfo.Major;
}

int TWebUpdate2::MinorField() const
{
    std::lock_guard lock(FInfoMutex);
    return FInfo.MinorField;
}

void TWebUpdate2::StartDownload()
{
    // Both flags are set before the event, so the thread it wakes finds them true.
    FDownloadRequested = true;
    FStartRequested = true;
    FRequest.Set();
}

void TWebUpdate2::Execute()
{
    THTTPClient client(WebAgent, FAccess.CAFile, FAccess.Limits);
    client.SetCredentialsSource(WindowCredentialsSource(FWindow));
    while (!Terminated()) {
        switch (FState.load()) {
        case TState::Fetch:
            // FRetries starts at 20: twenty failures count it down to 0 and the 21st is reported.
            // When Fetch has moved FState to Idle it has already called Fail, so that case must
            // neither retry nor report again.
            if (Fetch(client))
                FState = TState::Wait;
            else if (FState.load() != TState::Fetch)
                break;  // a failure that another attempt cannot change
            else if (FRetries > 0)
                --FRetries;
            else {
                Fail(FFetchFailure);
                FState = TState::Idle;
            }
            break;
        case TState::Wait:
            // Blocks until StartDownload or Terminate; no polling.
            FRequest.Wait(-1);
            if (FStartRequested.load())
                FState = TState::Install;
            break;
        case TState::Install:
            if (Install(client))
                return;
            FState = TState::Wait;  // a failed install may be asked again
            break;
        case TState::Idle:
            // Idle is final: a later StartDownload still sets its flags, but no state reads them
            // any more.
            WaitForTermination();
            break;
        }
    }
}

void TWebUpdate2::WaitForTermination()
{
    TEvent never(true);
    while (!Terminated())
        never.Wait(-1);
}

bool TWebUpdate2::Fetch(THTTPClient& client)
{
    PostMessage(FWindow, WM_VX_PROGUPDATE, puFetching, 0);
    if (!FAccess.Configured()) {
        // Nothing would change between attempts.
        Fail(FAccess.BaseUrl.empty() ? "No update server is set" : "No update key is installed");
        FState = TState::Idle;
        return false;
    }
    SReleaseInfo info;
    const std::string what = "The release information could not be read: ";
    try {
        // Parsed into a local, so an answer that does not parse leaves FInfo as it was. It counts
        // as a failed attempt and is retried.
        if (!ParseReleaseInfo(client.ReadText(FAccess.BaseUrl + ReleaseInfoName, ListFileCap), info)) {
            FFetchFailure = what + "the server's answer is no release information";
            return false;
        }
    } catch (const EWininet& error) {
        if (error.Kind() == EWininet::TKind::Authentication)
            ForgetProxyLogin(EnvironmentProxy());
        // Kept instead of reported, since the next attempt may succeed; Execute hands it to Fail
        // after the last one.
        FFetchFailure = what + error.Reason();
        if (error.Permanent()) {
            Fail(FFetchFailure);
            FState = TState::Idle;
        }
        return false;
    }
    {
        std::lock_guard lock(FInfoMutex);
        FInfo = std::move(info);
    }
    PostMessage(FWindow, WM_VX_PROGUPDATE, puReleaseRead, 0);
    return true;
}

void TWebUpdate2::Fail(const std::string& text)
{
    // Sent, not posted: the pointer leads into the caller's string, which may be gone by the time
    // a posted message is handled. An empty text skips this message, and the failure code follows
    // alone.
    if (!text.empty())
        SendMessage(FWindow, WM_VX_PROGUPDATE, puFailureText, reinterpret_cast<std::intptr_t>(text.c_str()));
    PostMessage(FWindow, WM_VX_PROGUPDATE, puFailed, 0);
}

bool TWebUpdate2::Install(THTTPClient& client)
{
    // Execute returns once the package is staged. The thread is not marked terminated here: that
    // would end the client's transfers.
    // The request is taken before the attempt: one made while the attempt runs or while its
    // failure is told asks again.
    FStartRequested = false;
    FRequest.Reset();
    bool staged = false;
    if (FDownloadRequested.load()) {
        std::string failure;
        if (InstallSteps(client, failure)) {
            // Set before puStaged is posted, because ApplyUpdate refuses to run while it is false.
            FStaged = true;
            staged = true;
            FDownloadRequested = false;
            PostMessage(FWindow, WM_VX_PROGUPDATE, puStaged, 0);
        } else {
            // Nothing half-fetched stays behind.
            std::error_code ec;
            fs::remove_all(StagingDir(), ec);
            Fail(failure);
        }
    }
    return staged;
}

bool TWebUpdate2::InstallSteps(THTTPClient& client, std::string& failure)
{
    const std::string programDir = ProgramDir();
    // Tested before the download, so that a large package is not fetched for a folder it could
    // never be placed in.
    if (!FolderWritable(programDir)) {
        failure = "The program folder is not writable: " + programDir;
        return false;
    }
    const std::string staging = StagingDir();
    if (!MakeEmptyStaging(staging)) {
        failure = "The staging folder cannot be made: " + staging;
        return false;
    }
    std::string name;
    {
        // The name is copied so that the lock is not held during the download; the getters would
        // block their callers for as long.
        std::lock_guard lock(FInfoMutex);
        name = FInfo.PackageName;
    }
    FLastPercent = -1;  // each attempt rises from 0
    client.SetOnProgress(&TWebUpdate2::DownloadProgress, this);
    std::string reason;
    // The server's file name is in lower case, while the staged file keeps the spelling of the
    // release information: "Pack7.BIN" is requested as "pack7.bin" and stored as "Pack7.BIN", the
    // name used for the package path below.
    const TSignedOutcome outcome = DownloadSigned(client, FAccess.BaseUrl + PercentEncoded(LowerCase(name)), staging,
                                                  name, FAccess.Keys, PackageFileCap, &reason);
    client.SetOnProgress(nullptr, nullptr);
    switch (outcome) {
    case TSignedOutcome::Kept:
        break;
    case TSignedOutcome::Failed:
        failure = "The update package " + name + " could not be downloaded: " + reason;
        return false;
    case TSignedOutcome::NoSignature:
        failure = "The update package " + name + " has no signature";
        return false;
    case TSignedOutcome::BadSignature:
        failure = "The signature of the update package " + name + " does not match";
        return false;
    }
    const std::string package = staging + "/" + name;
    // Unpacked beside the package file: a folder of its own keeps the two apart.
    const std::string unpacked = staging + "/files";
    // A failed mkdir is thrown as well, so it ends in the same handler as an unpacking error.
    // Install removes the staging folder after either.
    try {
        if (mkdir(unpacked.c_str(), 0700) != 0)
            throw std::runtime_error("");
        UnpackPackage(package, unpacked, FPackagePassword);
    } catch (const std::runtime_error& error) {
        failure = error.what();
        return false;
    }
    unlink(package.c_str());
    PostMessage(FWindow, WM_VX_PROGUPDATE, puProgress, 100);
    return true;
}

// The client takes a plain function, so the object comes in through context. With 450 of 1000
// bytes done it posts 45; a count above the total is cut to the total, and a total of 0 is left
// out because it would divide by zero.
void TWebUpdate2::DownloadProgress(void* context, int kind, std::uint64_t done, std::uint64_t total)
{
    auto* self = static_cast<TWebUpdate2*>(context);
    if (kind != 1 || total == 0)
        return;
    // 100 is posted once the package is verified and unpacked, not when its last byte came.
    const int percent = static_cast<int>(std::min<std::uint64_t>(done, total) * 100 / total);
    if (percent >= 100)
        return;
    // Posted only when it rises, so the bar never falls and the queue stays short.
    if (percent <= self->FLastPercent)
        return;
    // InstallSteps sets this to -1 before each download, which lets 0 through as the first value.
    self->FLastPercent = percent;
    PostMessage(self->FWindow, WM_VX_PROGUPDATE, puProgress, percent);
}

bool TWebUpdate2::ApplyUpdate(std::string& failure)
{
    const std::string startFailure = "Could not start updater";
    if (!FStaged.load() || FUpdater.Running()) {
        failure = startFailure;
        return false;
    }
    const std::string programDir = ProgramDir();
    const std::string list = programDir + "/" + PlacedListFileName;
    auto placement = std::make_unique<TPackagePlacement>(StagingDir() + "/files", programDir);
    // The steps stop at the first one that fails, and RollBack then undoes what was placed up to
    // there.
    if (!placement->Write() || !placement->Swap() || !placement->WriteList(list)) {
        placement->RollBack();
        failure = "The update could not be placed in the program folder: " + programDir;
        return false;
    }
    try {
        FUpdater.Start(programDir);
    } catch (const std::runtime_error& error) {
        placement->RollBack();
        unlink(list.c_str());
        failure = error.what();
        return false;
    }
    // The updater deletes the backups once the program is swapped, or puts them back.
    placement->HandOver();
    // Kept after the hand-over so that DiscardUpdate can still roll back. Clearing FStaged makes a
    // second ApplyUpdate fail until another package is staged.
    FPlacement = std::move(placement);
    FPlacedNewProgram = true;
    FStaged = false;
    std::error_code ec;
    // An error is ignored here: the next install clears the folder before use and fails if it
    // cannot.
    fs::remove_all(StagingDir(), ec);
    return true;
}

// Can be called at any stage: a missing staging folder is no error, and FPlacement is set only
// after a successful ApplyUpdate. Resetting it and the flag keeps a second call from undoing the
// placement twice.
void TWebUpdate2::DiscardUpdate()
{
    std::error_code ec;
    fs::remove_all(StagingDir(), ec);
    FStaged = false;
    if (FPlacement) {
        FPlacement->RollBack();
        unlink((ProgramDir() + "/" + PlacedListFileName).c_str());
        FPlacement.reset();
    }
    if (FPlacedNewProgram)
        unlink((ProgramDir() + "/" + NewProgramFileName).c_str());
    FPlacedNewProgram = false;
}

void TWebUpdate2::StopUpdater()
{
    FUpdater.Stop();
}

} // namespace vx
