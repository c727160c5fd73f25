#include "web/WebUpdate.h"

#include "platform/Paths.h"
#include "platform/WindowMessages.h"
#include "update/FileIndex.h"
#include "web/SignedDownload.h"
#include "web/WebAddress.h"
#include "web/WebFileList.h"
#include "web/Wininet.h"

namespace vx {

std::string RefusedFilesText(const std::vector<SRefusedFile>& files)
{
    std::string text = "These downloaded files were not kept, because their signature is missing or does not match:";
    for (const SRefusedFile& file : files)
        text += "\n" + file.Name + ": " + (file.BadSignature ? "the signature does not match" : "no signature");
    return text;
}

TWebUpdate::TWebUpdate(WindowId window, SWebAccess access) : FWindow(window), FAccess(std::move(access))
{
}

TWebUpdate::~TWebUpdate()
{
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
    } catch (const EWininet&) {
        PostMessage(FWindow, WM_VX_WEBFILES, wfListFailed, 0);
        return;
    }
    FetchListed(client, names);
    if (!FRefused.empty())
        PostMessage(FWindow, WM_VX_WEBREFUSED, 0, 0, MakePayload(RefusedFilesText(FRefused)));
    PostMessage(FWindow, WM_VX_WEBFILES, FAnyCame ? wfDownloaded : wfNothingNew, 0);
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
        const std::string url = FAccess.BaseUrl + PercentEncoded(name);
        switch (DownloadSigned(client, url, target, name, FAccess.Keys, FirmwareFileCap)) {
        case TSignedOutcome::Kept:
            FAnyCame = true;
            break;
        case TSignedOutcome::Failed:
            break;
        case TSignedOutcome::NoSignature:
            FRefused.push_back({name, false});
            break;
        case TSignedOutcome::BadSignature:
            FRefused.push_back({name, true});
            break;
        }
    }
}

} // namespace vx
