// The HTTPS client over libcurl's easy interface.
#include "web/HTTPClient.h"

#include "platform/Clock.h"
#include "platform/Worker.h"
#include "web/Wininet.h"

#include <curl/curl.h>

#include <mutex>
#include <string>

namespace vx {

namespace {

// The request without a login (or with the one given before), then once with the answer of the
// credentials source: a second 407 fails.
constexpr int MaxAuthenticationAttempts = 2;
constexpr long MaxRedirects = 5;

// Why one of our own checks ended the transfer. libcurl itself reports such a stop just as a write
// error or an aborted callback, so the reason is kept here for CheckOutcome.
enum class TStop { None, Status, TooLarge, NoLength, Sink, Stalled, Terminated };

bool IsSuccess(long status)
{
    return status >= 200 && status <= 299;
}

struct TCurlReason {
    std::string Text;
    bool Permanent = false;
};

// What a failed transfer's code and libcurl's error text say, in words.
TCurlReason ReasonOf(int code, const std::string& detail)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return {"only https addresses are allowed", true};
    case CURLE_PEER_FAILED_VERIFICATION:
        // One code covers each kind of certificate failure, so a wrong host name is recognised by
        // the wording of libcurl's error text. Other wording falls through to the general message.
        if (detail.find("subject name") != std::string::npos || detail.find("does not match") != std::string::npos)
            return {"the server's certificate does not match its name", true};
        return {"the server's certificate is not trusted", true};
    case CURLE_SSL_CACERT_BADFILE:
        return {"the certificate authority file cannot be read", true};
    case CURLE_URL_MALFORMAT:
        return {"the address is not valid", true};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return {"the server's name is not known"};
    case CURLE_COULDNT_CONNECT:
        return {"the server cannot be reached"};
    case CURLE_OPERATION_TIMEDOUT:
        return {"the server did not answer in time"};
    case CURLE_SSL_CONNECT_ERROR:
        return {"no secure connection could be made"};
    case CURLE_PARTIAL_FILE:
        return {"the connection closed before the whole file came"};
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return {"the connection was lost"};
    case CURLE_TOO_MANY_REDIRECTS:
        return {"the server redirects too often", true};
    default:
        return {curl_easy_strerror(static_cast<CURLcode>(code))};
    }
}

// curl_global_init has to run before the first handle is made, and clients may be created on
// several threads; call_once makes the others wait until it is done.
void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// The state of one ReadText or Download call, on that caller's stack and passed to the callbacks
// as a raw pointer, so it must outlive curl_easy_perform. The upper fields are settings that stay
// for the whole call; Reset renews the lower ones for each attempt.
struct THTTPClient::TTransfer {
    CURL* Curl = nullptr;
    // Not owned: points to the caller's sink, which stays valid because Perform returns only when
    // the transfer is over.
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
    // Stays 0 when the server gives no length, so a progress function must not divide by it
    // unchecked.
    std::uint64_t Total = 0;
    std::uint64_t LastByteAt = 0;
    curl_off_t LastCount = 0;

    void Reset()
    {
        Stop = TStop::None;
        BodyStarted = AnyHeader = false;
        Received = Total = 0;
        // The stall clock starts with the attempt and not with the first byte, so time spent
        // connecting counts as well.
        LastByteAt = GetTickCount64();
        LastCount = 0;
    }

    // Checks the answer before its first byte is used; false stops the transfer.
    bool StartBody()
    {
        BodyStarted = true;
        long status = 0;
        curl_easy_getinfo(Curl, CURLINFO_RESPONSE_CODE, &status);
        // Refusing an error answer here keeps its page out of the sink. That also lets Perform
        // repeat a request after a 407 without mixing the refused answer into the result.
        if (!IsSuccess(status)) {
            Stop = TStop::Status;
            return false;
        }
        curl_off_t length = -1;
        curl_easy_getinfo(Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        // libcurl gives -1 for an unknown length, so the sign is tested before the cast. A length
        // equal to MaxBytes is still allowed.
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

    // Returning any number other than the bytes received makes libcurl end the transfer; each such
    // exit sets Stop first. The first call also runs StartBody.
    static size_t OnBody(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        const std::size_t bytes = size * count;
        transfer.LastByteAt = GetTickCount64();
        if (!transfer.BodyStarted && !transfer.StartBody())
            return 0;
        // Needed besides the length check, since the length may be unknown. With a limit of 1000
        // and 900 received, a block of 100 passes and one of 101 is refused whole, before the sink
        // sees it.
        if (transfer.Received + bytes > transfer.MaxBytes) {
            transfer.Stop = TStop::TooLarge;
            return 0;
        }
        // Reports the count before this block; Download makes one more call at the end with the
        // final count.
        if (transfer.Progress)
            transfer.Progress(transfer.Context, 1, transfer.Received, transfer.Total);
        if (!(*transfer.Sink)(data, bytes)) {
            transfer.Stop = TStop::Sink;
            return 0;
        }
        transfer.Received += bytes;
        return bytes;
    }

    // Changes nothing in the headers. AnyHeader lets CheckOutcome tell a failure while reading
    // from one where no answer came.
    static size_t OnHeader(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        transfer.LastByteAt = GetTickCount64();
        transfer.AnyHeader = true;
        return size * count;
    }

    // libcurl calls this also while no data flows, so a stop request and a stall are noticed on a
    // silent connection. A result other than 0 aborts the transfer.
    static int OnTick(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t)
    {
        auto& transfer = *static_cast<TTransfer*>(user);
        if (CurrentWorkerTerminated()) {
            transfer.Stop = TStop::Terminated;
            return 1;
        }
        const std::uint64_t now = GetTickCount64();
        // Compared for any change and not for growth, because the count can start again within one
        // attempt, for example after a redirect.
        if (received != transfer.LastCount) {
            transfer.LastCount = received;
            transfer.LastByteAt = now;
        }
        // With a limit of 30000 ms, exactly 30000 still goes on and 30001 stops. LastByteAt was
        // taken earlier from the same clock, so the unsigned difference does not wrap.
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
    // libcurl keeps a pointer to this list and does not copy it, so it belongs to the client and
    // is freed after the handle.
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

// Works without an announced length, unlike Download, and reports no progress; maxBytes still
// bounds the text. On any failure Perform throws, so no partial text is returned.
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
        // A failed write turns the stream false, which stops the transfer and becomes the error
        // that the file could not be written.
        return static_cast<bool>(stream);
    }, maxBytes);
}

void THTTPClient::Download(const std::string& url, const TByteSink& sink, std::uint64_t maxBytes)
{
    TTransfer transfer;
    transfer.Sink = &sink;
    transfer.MaxBytes = maxBytes;
    // The size must be known before the first byte is taken, so a server that does not give it is
    // refused.
    transfer.NeedLength = true;
    transfer.Progress = FOnProgress;
    transfer.Context = FProgressContext;
    Perform(url, transfer);
    // Reached only after success, since Perform throws otherwise.
    if (FOnProgress)
        FOnProgress(FProgressContext, 1, transfer.Received, transfer.Total);
}

void THTTPClient::PrepareRequest(const std::string& url, TTransfer& transfer)
{
    CURL* curl = static_cast<CURL*>(FCurl);
    // Drops all options of the previous request, including a proxy login, but keeps open
    // connections for reuse. For that reason everything below is set again for each attempt.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, FAgent.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, FHeaders);
    // Keeps libcurl from using signals for its timeouts, which would not work with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    // The limit on the first address does not cover redirects, so a redirect to plain http is
    // refused by this one.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, MaxRedirects);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Without a file of our own, libcurl's default certificate authorities apply.
    if (!FCAFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, FCAFile.c_str());
    // Limits connecting only. No limit is set on the whole transfer: a slow download may take as
    // long as data keeps coming, and OnTick ends one that stalls.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(FLimits.ConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Without this libcurl does not call OnTick, and neither a stop request nor a stall would end
    // the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Cleared so that ReasonOf cannot read the text of an earlier failure. The buffer is a member
    // because libcurl keeps writing to it through the handle.
    FErrorText[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, FErrorText);
    transfer.Curl = curl;
    transfer.StallLimitMs = FLimits.StallLimitMs;
    transfer.Reset();
}

// Repeats the request only after a 407. Without a stored login, the first 407 asks the credentials
// source and a second one makes CheckOutcome throw. A login that worked stays in FProxy and goes
// along with later requests from the start.
void THTTPClient::Perform(const std::string& url, TTransfer& transfer)
{
    for (int attempt = 1;; ++attempt) {
        PrepareRequest(url, transfer);
        if (FHaveProxyCredentials) {
            CURL* curl = static_cast<CURL*>(FCurl);
            // Lets libcurl choose among the login methods the proxy offers.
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

// Returns true to ask for a login and repeat, false for a finished transfer, and throws for
// everything else.
bool THTTPClient::CheckOutcome(int code, TTransfer& transfer, int attempt)
{
    CURL* curl = static_cast<CURL*>(FCurl);
    long status = 0;
    long connectStatus = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    // An https request goes through a proxy by CONNECT, whose answer is reported separately while
    // the normal status can still be 0. Tested before Stop, because the body of a 407 may already
    // have set TStop::Status.
    if (status == 407 || connectStatus == 407) {
        if (!FCredentials || attempt >= MaxAuthenticationAttempts)
            throw EWininet(EWininet::TKind::Authentication);
        return true;
    }
    const bool answered = status != 0 || transfer.AnyHeader;
    // OnBody does not run without data, so this is the only check of, say, a 404 with no content.
    // It may set Stop and must therefore come before the switch.
    if (code == CURLE_OK && !transfer.BodyStarted)
        transfer.StartBody();  // an empty body is checked like any other
    const EWininet::TKind failed = answered ? EWininet::TKind::Reading : EWininet::TKind::Connection;
    // Looked at before the libcurl code, which is an error after a callback stop too but would
    // give only a general text.
    switch (transfer.Stop) {
    case TStop::None:
        break;
    case TStop::Status:
        throw EWininet(EWininet::TKind::Reading, static_cast<int>(status), false,
                       "the server answered " + std::to_string(status));
    case TStop::TooLarge:
        throw EWininet(EWininet::TKind::Reading, 0, true, "the file is larger than allowed");
    case TStop::NoLength:
        throw EWininet(EWininet::TKind::FileSize, 0, false, "the server did not give the file's size");
    case TStop::Sink:
        throw EWininet(failed, 0, false, "the file could not be written");
    case TStop::Stalled:
        throw EWininet(failed, 0, false,
                       "no data came for " + std::to_string(transfer.StallLimitMs / 1000) + " s");
    case TStop::Terminated:
        throw EWininet(failed, 0, false, "stopped");
    }
    if (code != CURLE_OK) {
        const TCurlReason reason = ReasonOf(code, FErrorText);
        throw EWininet(failed, 0, false, reason.Text, reason.Permanent);
    }
    return false;
}

} // namespace vx
