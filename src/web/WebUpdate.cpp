/*
 * One pass over the server's list of firmware containers, run on the worker thread and reported to
 * a window by messages. Execute reads the list, FetchListed downloads the names found in neither
 * local folder, and NoteDownload counts each outcome as a kept file or adds it to FRefused.
 * RefusedFilesText turns those entries into the one text that is posted ahead of the closing code.
 */
#include "web/WebUpdate.h"

#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "web/ContainerFileName.h"
#include "web/SignedDownload.h"
#include "web/WebAddress.h"
#include "web/WebFileList.h"
#include "web/Wininet.h"

namespace vx {

std::string RefusedFilesText(const std::vector<SRefusedFile>& files)
{
    std::string refused;
    std::string failed;
    for (const SRefusedFile& file : files) {
        if (!file.Failure.empty())
            failed += "\n" + file.Name + ": " + file.Failure;
        else
            refused += "\n" + file.Name + ": " + (file.BadSignature ? "the signature does not match" : "no signature");
    }
    std::string text;
    if (!refused.empty())
        text = "These downloaded files were not kept, because their signature is missing or does not match:" + refused;
    // With file a lacking a signature and file b failing with "timeout", the text is the first
    // heading with "a: no signature", an empty line, then this heading with "b: timeout". An empty
    // list gives an empty text.
    if (!failed.empty())
        text += (text.empty() ? "" : "\n\n") + std::string("These files could not be downloaded:") + failed;
    return text;
}

bool NoteDownload(TSignedOutcome outcome, const std::string& name, const std::string& failure, std::vector<SRefusedFile>& files)
{
    switch (outcome) {
    case TSignedOutcome::Kept:
        return true;
    case TSignedOutcome::Failed:
        // The failure text must not stay empty: RefusedFilesText tells a failed download from a
        // refused one by it alone, and would report this file as having no signature.
        files.push_back({name, false, failure.empty() ? std::string("the download failed") : failure});
        break;
    case TSignedOutcome::NoSignature:
        files.push_back({name, false, {}});
        break;
    case TSignedOutcome::BadSignature:
        files.push_back({name, true, {}});
        break;
    }
    return false;
}

TWebUpdate::TWebUpdate(WindowId window, SWebAccess access) : FWindow(window), FAccess(std::move(access))
{
}

TWebUpdate::~TWebUpdate()
{
    // Execute uses the members, so the thread has to end here, before they are destroyed.
    Terminate();
    WaitFor(-1);
}

void TWebUpdate::Execute()
{
    if (!FAccess.Configured()) {
        PostMessage(FWindow, WM_VX_WEBFILES, wfListFailed, 0);
        return;
    }
    THTTPClient client(WebAgent, FAccess.CAFile, FAccess.Limits);
    std::vector<std::string> names;
    try {
        names = WebFileList(client.ReadText(FAccess.BaseUrl + FirmwareListName, ListFileCap), IsContainerFileName);
    } catch (const EWininet& error) {
        PostMessage(FWindow, WM_VX_WEBFILES, wfListFailed, 0, MakePayload(error.Reason()));
        return;
    }
    FetchListed(client, names);
    if (!FRefused.empty())
        PostMessage(FWindow, WM_VX_WEBREFUSED, 0, 0, MakePayload(RefusedFilesText(FRefused)));
    // One kept file outweighs the failures: two kept and one refused still post wfDownloaded.
    PostMessage(FWindow, WM_VX_WEBFILES, FAnyCame ? wfDownloaded : FAnyFailed ? wfDownloadFailed : wfNothingNew, 0);
}

void TWebUpdate::FetchListed(THTTPClient& client, const std::vector<std::string>& names)
{
    const std::string target = UserDataDir();
    const std::vector<std::string> folders = {target, ProgramDir()};
    for (const std::string& name : names) {
        if (Terminated())
            return;
        if (NamesExistingFile(name, folders))
            continue;
        // Only the address takes the encoded name; the download is given the plain one.
        const std::string url = FAccess.BaseUrl + PercentEncoded(name);
        std::string failure;
        const TSignedOutcome outcome = DownloadSigned(client, url, target, name, FAccess.Keys, FirmwareFileCap, &failure);
        if (NoteDownload(outcome, name, failure, FRefused))
            FAnyCame = true;
        else
            FAnyFailed = true;
    }
}

} // namespace vx
