#pragma once
// The program update thread: fetches the release information "releaseinfoA.txt" of the
// program's web folder (up to 21 attempts; one for a failure that cannot change, such as a
// certificate or an address that is not https), then waits for StartDownload, then installs: checks
// that the program folder is writable, downloads the package and its signature into a private
// staging folder of the user data folder, verifies it and unpacks it there. Nothing in the
// program folder changes until ApplyUpdate, which the dialog runs when the user says OK; Cancel
// runs DiscardUpdate.
//
// Messages WM_VX_PROGUPDATE to the creator's window (wParam the code):
//   4 fetching, 5 release information read, 6 download progress (lParam percent, never falling,
//   100 once the package is verified and unpacked), 7 package unpacked and checked in staging, 2 failure of
//   the fetch, the download or the install. 8 is sent (SendMessage) before 2 with the reason: lParam
//   is a const char* that stays the sender's, valid while the handler runs.
//
// Threading: Execute runs on the thread. StartDownload may be called from any thread; the
// release information is written before 5 is posted and read on the GUI thread after it.
// ApplyUpdate, DiscardUpdate and StopUpdater run on the GUI thread once the thread has ended.
#include "platform/Events.h"
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "web/ReleaseInfo.h"
#include "web/UpdateSettings.h"
#include "web/UpdaterProcess.h"

#include "web/PackagePlacement.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace vx {

// WM_VX_PROGUPDATE codes.
enum TProgramUpdateCode : int {
    puFailed = 2,
    puFetching = 4,
    puReleaseRead = 5,
    puProgress = 6,
    puStaged = 7,
    puFailureText = 8,
};

constexpr int ReleaseFetchRetries = 20;
constexpr const char* ProgramWebFolder = "software/Veltrix/";
constexpr const char* StagingFolderName = "program-update";

class TWebUpdate2 : public TWorker {
public:
    enum class TState { Fetch, Wait, Install, Idle };

    // access: the folder "software/Veltrix/" with its CA file and trusted keys; the password of
    // the package (the setting "PackagePassword"), never shown or logged.
    TWebUpdate2(WindowId window, SWebAccess access, std::string packagePassword);
    ~TWebUpdate2() override;

    std::string GetReleaseNotes() const;
    // major x 256 + minor field, as the windows show it.
    std::int64_t GetVersion() const;
    int Major() const;
    int MinorField() const;
    TState State() const { return FState.load(); }

    void StartDownload();

    // Places the staged files in the program folder and starts the updater; on a failure the
    // program folder is left as it was and failure holds the text for code 8.
    bool ApplyUpdate(std::string& failure);
    // Removes the staging folder, and puts back every file ApplyUpdate placed.
    void DiscardUpdate();
    void StopUpdater();
    bool UpdaterRunning() const { return FUpdater.Running(); }
    pid_t UpdaterPid() const { return FUpdater.Pid(); }

    // The private folder the package is unpacked into.
    static std::string StagingDir();

protected:
    void Execute() override;

private:
    bool Fetch(THTTPClient& client);
    // True when the package is staged; after a failure the thread waits for the next StartDownload.
    bool Install(THTTPClient& client);
    // Empty when the package is unpacked in staging; else the text of code 8 ("" for a failure
    // without one).
    bool InstallSteps(THTTPClient& client, std::string& failure);
    void Fail(const std::string& text);
    void WaitForTermination();
    static void DownloadProgress(void* context, int kind, std::uint64_t done, std::uint64_t total);

    WindowId FWindow;
    SWebAccess FAccess;
    std::string FPackagePassword;
    std::atomic<TState> FState{TState::Fetch};
    int FRetries = ReleaseFetchRetries;
    // Why the last fetch failed.
    std::string FFetchFailure;
    mutable std::mutex FInfoMutex;
    SReleaseInfo FInfo;
    std::atomic<bool> FDownloadRequested{false};
    std::atomic<bool> FStartRequested{false};
    TEvent FRequest{true};
    std::atomic<bool> FStaged{false};
    bool FPlacedNewProgram = false;
    // What ApplyUpdate placed, for DiscardUpdate to put back.
    std::unique_ptr<TPackagePlacement> FPlacement;
    int FLastPercent = -1;
    TUpdaterProcess FUpdater;
};

} // namespace vx
