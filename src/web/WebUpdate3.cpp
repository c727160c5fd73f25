/*
 * Checks for missing language libraries and, as a separate call, downloads them. Execute and
 * DownloadMissingFiles both build their own client, read the list through ReadList and narrow it
 * with Missing; the first only reports whether anything is left, the second fetches it. Apart from
 * the settings given to the constructor, the object keeps only FFound between the two.
 */
#include "web/WebUpdate3.h"

#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "web/ProxyLogin.h"
#include "web/SignedDownload.h"
#include "web/WebAddress.h"
#include "web/WebFileList.h"
#include "web/WebUpdate.h"
#include "web/Wininet.h"

namespace vx {

TWebUpdate3::TWebUpdate3(WindowId window, SWebAccess access, TNameRule keep)
    : FWindow(window), FAccess(std::move(access)), FKeep(keep)
{
}

TWebUpdate3::~TWebUpdate3()
{
    Terminate();
    WaitFor(-1);
}

// False means that wfListFailed has been posted already, so the callers return without a message
// of their own.
bool TWebUpdate3::ReadList(THTTPClient& client, std::vector<std::string>& names)
{
    if (!FAccess.Configured()) {
        PostMessage(FWindow, WM_VX_WEBFILES, wfListFailed, 0);
        return false;
    }
    try {
        names = WebFileList(client.ReadText(FAccess.BaseUrl + LanguageListName, ListFileCap), FKeep);
        return true;
    } catch (const EWininet& error) {
        if (error.Kind() == EWininet::TKind::Authentication)
            ForgetProxyLogin(EnvironmentProxy());
        PostMessage(FWindow, WM_VX_WEBFILES, wfListFailed, 0);
        return false;
    }
}

std::vector<std::string> TWebUpdate3::Missing(const std::vector<std::string>& names) const
{
    const std::vector<std::string> folders = {UserDataDir(), ProgramDir()};
    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (!NamesExistingFile(name, folders))
            missing.push_back(name);
    return missing;
}

void TWebUpdate3::Execute()
{
    THTTPClient client(WebAgent, FAccess.CAFile, FAccess.Limits);
    client.SetCredentialsSource(WindowCredentialsSource(FWindow));
    std::vector<std::string> names;
    if (!ReadList(client, names))
        return;
    // Stored before the message is posted, so its handler can rely on Found.
    FFound = !Missing(names).empty();
    PostMessage(FWindow, WM_VX_WEBFILES, FFound ? wfDownloaded : wfNothingNew, 0);
}

void TWebUpdate3::DownloadMissingFiles()
{
    THTTPClient client(WebAgent, FAccess.CAFile, FAccess.Limits);
    client.SetCredentialsSource(WindowCredentialsSource(FWindow));
    std::vector<std::string> names;
    // The list is read anew, so the pass follows what the server and the folders hold now and not
    // what the check saw.
    if (!ReadList(client, names))
        return;
    std::vector<SRefusedFile> refused;
    bool failed = false;
    const std::string target = UserDataDir();
    for (const std::string& name : Missing(names)) {
        // This runs on the caller's worker, so that worker's flag counts and not the one of this
        // object. Ending here posts neither the refused files nor a closing code.
        if (CurrentWorkerTerminated())
            return;
        const std::string url = FAccess.BaseUrl + PercentEncoded(name);
        std::string failure;
        const TSignedOutcome outcome = DownloadSigned(client, url, target, name, FAccess.Keys, LanguageFileCap, &failure);
        NoteDownload(outcome, name, failure, refused);
        // Only a download that failed counts. A file refused for its signature is named in
        // WM_VX_WEBREFUSED, but the pass still closes with wfNothingNew if nothing else failed.
        failed = failed || outcome == TSignedOutcome::Failed;
    }
    if (!refused.empty())
        PostMessage(FWindow, WM_VX_WEBREFUSED, 0, 0, MakePayload(RefusedFilesText(refused)));
    // A download that did not come (a stall, a lost connection) ends the pass as a failed one, so
    // the button stays offered.
    PostMessage(FWindow, WM_VX_WEBFILES, failed ? wfListFailed : wfNothingNew, 0);
}

} // namespace vx
