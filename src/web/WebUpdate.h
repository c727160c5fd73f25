#pragma once
// The firmware web check: fetches the list "files4.txt" of the firmware folder and downloads
// every listed container that is in neither the user data folder nor the program folder, into
// the user data folder, keeping only files whose signature verifies.
//
// Messages to the creator's window: WM_VX_WEBREFUSED with the text of the refused files (when
// there are any), then WM_VX_WEBFILES with one of the codes below. The creator starts the
// thread, stops it with Terminate and a bounded WaitFor, and frees it.
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "web/UpdateSettings.h"

#include <string>
#include <vector>

namespace vx {

// WM_VX_WEBFILES codes.
enum TWebFilesCode : int {
    wfNothingNew = 1,
    wfListFailed = 2,
    wfDownloaded = 3,
};

constexpr const char* FirmwareListName = "files4.txt";
constexpr const char* WebAgent = "VELTRIX";

// A downloaded file that was not kept for its signature.
struct SRefusedFile {
    std::string Name;
    bool BadSignature = false;  // else no signature
};

// The text of WM_VX_WEBREFUSED: its heading and one line a file.
std::string RefusedFilesText(const std::vector<SRefusedFile>& files);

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
    std::vector<SRefusedFile> FRefused;
};

} // namespace vx
