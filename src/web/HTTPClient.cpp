// The HTTPS client over libcurl's easy interface.
#include "web/HTTPClient.h"

#include "platform/Clock.h"
#include "platform/Worker.h"
#include "web/Wininet.h"

#include <curl/curl.h>

#include <mutex>

namespace vx {

namespace {

// The request without a login (or with the one given before), then once with the answer of the
// credentials source: a second 407 fails.
constexpr int MaxAuthenticationAttempts = 2;
constexpr long MaxRedirects = 5;

enum class TStop { None, Status, TooLarge, NoLength, Sink, Stalled, Terminated };

bool IsSuccess(long status)
{
    return status >= 200 && status <= 299;
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct THTTPClient::TTransfer {
    CURL* Curl = nullptr;
    const TByteSink* Sink = nullptr;
    std::uint64_t MaxBytes = 0;
    bool NeedLength = false;
    TProgressFunction Progress = nullptr;
    void* Context = nullptr;
    int StallLimitMs = 0;

    TStop Stop = TStop::None;
    bool BodyStarted = false;
    bool AnyHeader = false;
    std::uint64_t Received = 0;
    std::uint64_t Total = 0;
    std::uint64_t LastByteAt = 0;
    curl_off_t LastCount = 0;

    void Reset()
    {
        Stop = TStop::None;
        BodyStarted = AnyHeader = false;
        Received = Total = 0;
        LastByteAt = GetTickCount64();
        LastCount = 0;
    }

    // Checks the answer before its first byte is used; false stops the transfer.
    bool StartBody()
    {
        BodyStarted = true;
        long status = 0;
        curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
        if (!IsSuccess(status)) {
            Stop = TStop::Status;
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (length >= 0 && static_cast<std::uint64_t>(length) > MaxBytes) {
            Stop = TStop::TooLarge;
            return false;
        }
        if (NeedLength && length < 0) {
            Stop = TStop::NoLength;
            return false;
        }
        Total = length >= 0 ? static_cast<std::uint64_t>(length) : 0;
        return true;
    }

    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        const std::size_t bytes = size * count;
        transfer.LastByteAt = GetTickCount64();
        if (!transfer.BodyStarted && !transfer.StartBody())
            return 0;
        if (transfer.Received + bytes > transfer.MaxBytes) {
            transfer.Stop = TStop::TooLarge;
            return 0;
        }
        if (transfer.Progress)
            transfer.Progress(transfer.Context, 1, transfer.Received, transfer.Total);
        if (!(*transfer.Sink)(data, bytes)) {
            transfer.Stop = TStop::Sink;
            return 0;
        }
        transfer.Received += bytes;
        return bytes;
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        transfer.LastByteAt = GetTickCount64();
        transfer.AnyHeader = true;
        return size * count;
    }

    static int OnTick(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        if (CurrentWorkerTerminated()) {
            transfer.Stop = TStop::Terminated;
            return 1;
        }
        const std::uint64_t now = GetTickCount64();
        if (received != transfer.LastCount) {
            transfer.LastCount = received;
            transfer.LastByteAt = now;
        }
        if (now - transfer.LastByteAt > static_cast<std::uint64_t>(transfer.StallLimitMs)) {
            transfer.Stop = TStop::Stalled;
            return 1;
        }
        return 0;
    }
};

THTTPClient::THTTPClient(const std::string& agent, std::string caFile, THTTPLimits limits)
    : FAgent(agent), FCAFile(std::move(caFile)), FLimits(limits)
{
    InitCurlOnce();
    FCurl = curl_easy_init();
    FHeaders = curl_slist_append(FHeaders, "Cache-Control: no-cache");
    FHeaders = curl_slist_append(FHeaders, "Pragma: no-cache");
}

THTTPClient::~THTTPClient()
{
    if (FCurl)
        curl_easy_cleanup(static_cast<CURL*>(FCurl));
    curl_slist_free_all(FHeaders);
}

void THTTPClient::SetOnProgress(TProgressFunction function, void* context)
{
    FOnProgress = function;
    FProgressContext = context;
}

std::string THTTPClient::ReadText(const std::string& url, std::uint64_t maxBytes)
{
    std::string text;
    const TByteSink sink = [&text](const char* data, std::size_t size) {
        text.append(data, size);
        return true;
    };
    TTransfer transfer;
    transfer.Sink = &sink;
    transfer.MaxBytes = maxBytes;
    Perform(url, transfer);
    return text;
}

void THTTPClient::Download(const std::string& url, std::ostream& stream, std::uint64_t maxBytes)
{
    Download(url, [&stream](const char* data, std::size_t size) {
        stream.write(data, static_cast<std::streamsize>(size));
        return static_cast<bool>(stream);
    }, maxBytes);
}

void THTTPClient::Download(const std::string& url, const TByteSink& sink, std::uint64_t maxBytes)
{
    TTransfer transfer;
    transfer.Sink = &sink;
    transfer.MaxBytes = maxBytes;
    transfer.NeedLength = true;
    transfer.Progress = FOnProgress;
    transfer.Context = FProgressContext;
    Perform(url, transfer);
    if (FOnProgress)
        FOnProgress(FProgressContext, 1, transfer.Received, transfer.Total);
}

void THTTPClient::PrepareRequest(const std::string& url, TTransfer& transfer)
{
    CURL* curl = static_cast<CURL*>(FCurl);
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, FAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, FHeaders);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!FCAFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, FCAFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FLimits.ConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    transfer.Curl = curl;
    transfer.StallLimitMs = FLimits.StallLimitMs;
    transfer.Reset();
}

void THTTPClient::Perform(const std::string& url, TTransfer& transfer)
{
    for (int attempt = 1;; ++attempt) {
        PrepareRequest(url, transfer);
        if (FHaveProxyCredentials) {
            CURL* curl = static_cast<CURL*>(FCurl);
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, FProxy.User.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, FProxy.Password.c_str());
        }
        const CURLcode code = curl_easy_perform(static_cast<CURL*>(FCurl));
        if (!CheckOutcome(code, transfer, attempt))
            return;
        // Asked again with what the source gives.
        FHaveProxyCredentials = false;
        if (!FCredentials || !FCredentials(FProxy))
            throw EWininet(EWininet::TKind::Authentication);
        FHaveProxyCredentials = true;
    }
}

bool THTTPClient::CheckOutcome(int code, TTransfer& transfer, int attempt)
{
    CURL* curl = static_cast<CURL*>(FCurl);
    long status = 0;
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (status == 407 || connectStatus == 407) {
        if (!FCredentials || attempt >= MaxAuthenticationAttempts)
            throw EWininet(EWininet::TKind::Authentication);
        return true;
    }
    const bool answered = status != 0 || transfer.AnyHeader;
    if (code == CURLE_OK && !transfer.BodyStarted)
        transfer.StartBody();  // an empty body is checked like any other
    switch (transfer.Stop) {
    case TStop::None:
        break;
    case TStop::Status:
        throw EWininet(EWininet::TKind::Reading, static_cast<int>(status));
    case TStop::TooLarge:
        throw EWininet(EWininet::TKind::Reading, 0, true);
    case TStop::NoLength:
        throw EWininet(EWininet::TKind::FileSize);
    case TStop::Sink:
    case TStop::Stalled:
    case TStop::Terminated:
        throw EWininet(answered ? EWininet::TKind::Reading : EWininet::TKind::Connection);
    }
    if (code != CURLE_OK)
        throw EWininet(answered ? EWininet::TKind::Reading : EWininet::TKind::Connection);
    return false;
}

} // namespace vx
