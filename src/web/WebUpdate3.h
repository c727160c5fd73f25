#pragma once
// The language-file check: fetches "language_files.txt" of the program's web folder and reports
// whether a listed library is in neither the user data folder nor the program folder.
// DownloadMissingFiles fetches those into the user data folder, keeping only files whose
// signature verifies.
//
// Messages to the creator's window: WM_VX_PROXYAUTH (sent) when a proxy wants a login;
// WM_VX_WEBREFUSED with the text of the refused files (when there are any), then WM_VX_WEBFILES
// 1 (nothing missing; after a download pass also), 2 (the list could not be fetched) or 3
// (something is missing).
//
// Threading: Execute runs on the thread; DownloadMissingFiles blocks its caller, which is to be
// a worker of its own (it ends early when that worker is told to terminate). The two never run
// at once: the download is offered only after the check reported.
#include "platform/Messages.h"
#include "platform/Worker.h"
#include "web/UpdateSettings.h"

#include <atomic>
#include <string>
#include <vector>

namespace vx {

constexpr const char* LanguageListName = "language_files.txt";

class TWebUpdate3 : public TWorker {
public:
    using TNameRule = bool (*)(const std::string& name);

    // keep: the list entries that name a language library.
    TWebUpdate3(WindowId window, SWebAccess access, TNameRule keep);
    ~TWebUpdate3() override;

    void DownloadMissingFiles();
    // A listed file was missing at the check.
    bool Found() const { return FFound.load(); }

protected:
    void Execute() override;

private:
    // The listed names, or nothing when the list could not be fetched (2 was posted).
    bool ReadList(THTTPClient& client, std::vector<std::string>& names);
    std::vector<std::string> Missing(const std::vector<std::string>& names) const;

    WindowId FWindow;
    SWebAccess FAccess;
    TNameRule FKeep;
    std::atomic<bool> FFound{false};
};

} // namespace vx
