#pragma once
// The firmware web check: fetches the list "files4.txt" of the firmware folder and downloads
// every listed container that is in neither the user data folder nor the program folder, into
// the user data folder, keeping only files whose signature verifies.
//
// Messages to the creator's window: WM_VX_WEBREFUSED with the text of the refused and failed
// files (when there are any), then WM_VX_WEBFILES with one of the codes below (wfListFailed with
// the reason as a text payload when the list could not be fetched). The creator starts the
// thread, stops it with Terminate and a bounded WaitFor, and frees it.
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "web/SignedDownload.h"
#include "web/UpdateSettings.h"

#include <string>
#include <vector>

namespace vx {

// WM_VX_WEBFILES codes.
enum TWebFilesCode : int {
    wfNothingNew = 1,
    wfListFailed = 2,
    wfDownloaded = 3,
    // A listed file could not be fetched or was refused, and none came; WM_VX_WEBREFUSED named
    // it first.
    wfDownloadFailed = 4,
};

constexpr const char* FirmwareListName = "files4.txt";
constexpr const char* WebAgent = "VELTRIX";

// A downloaded file that was not kept for its signature, or one that did not come.
struct SRefusedFile {
    std::string Name;
    bool BadSignature = false;  // else no signature
    // Why the file could not be downloaded; empty for a signature refusal.
    std::string Failure;
};

// The text of WM_VX_WEBREFUSED: a heading and one line a file, for the refused and the failed
// files apart.
std::string RefusedFilesText(const std::vector<SRefusedFile>& files);

// Sorts one outcome of DownloadSigned into files; true when the file was kept.
bool NoteDownload(TSignedOutcome outcome, const std::string& name, const std::string& failure, std::vector<SRefusedFile>& files);

class TWebUpdate : public TWorker {
public:
    TWebUpdate(WindowId window, SWebAccess access);
    ~TWebUpdate() override;

protected:
    void Execute() override;

private:
    void FetchListed(THTTPClient& client, const std::vector<std::string>& names);

    WindowId FWindow;
    SWebAccess FAccess;
    bool FAnyCame = false;
    bool FAnyFailed = false;
    std::vector<SRefusedFile> FRefused;
};

} // namespace vx
