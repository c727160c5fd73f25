#pragma once
// An HTTPS client for the web update threads, on one reusable libcurl easy handle.
//
// Threading: one client per worker thread, used only from that thread. A transfer ends within
// one progress tick (about a second) once the worker is told to terminate.
//
// Security: https only, for the request and every redirect; the peer's certificate and host name
// are always verified, against the given CA file or the system's store. Proxy credentials are
// handed to libcurl only, never written anywhere.
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

struct curl_slist;

namespace vx {

// Largest resource accepted per kind.
constexpr std::uint64_t ListFileCap = 1u << 20;
constexpr std::uint64_t FirmwareFileCap = 32u << 20;
constexpr std::uint64_t LanguageFileCap = 32u << 20;
constexpr std::uint64_t PackageFileCap = 256u << 20;
constexpr std::uint64_t SignatureFileCap = 64;

struct THTTPLimits {
    int ConnectTimeoutMs = 15000;
    // The transfer fails when no byte arrived for this long.
    int StallLimitMs = 20000;
};

struct TProxyCredentials {
    std::string User;
    std::string Password;
};
// Asked when a proxy answers 407; false when no credentials are given (cancelled).
using TCredentialsSource = std::function<bool(TProxyCredentials&)>;

// Called as (context, 1, bytes received so far, total bytes) while a download runs.
using TProgressFunction = void (*)(void* context, int kind, std::uint64_t done, std::uint64_t total);

// Takes each received chunk; false stops the transfer as a failed read.
using TByteSink = std::function<bool(const char* data, std::size_t size)>;

class THTTPClient {
public:
    explicit THTTPClient(const std::string& agent, std::string caFile = {}, THTTPLimits limits = {});
    ~THTTPClient();
    THTTPClient(const THTTPClient&) = delete;
    THTTPClient& operator=(const THTTPClient&) = delete;

    void SetOnProgress(TProgressFunction function, void* context);
    void SetCredentialsSource(TCredentialsSource source) { FCredentials = std::move(source); }

    // The whole resource as text; throws EWininet.
    std::string ReadText(const std::string& url, std::uint64_t maxBytes);
    // Writes the whole resource into the stream or sink; the server must give its length.
    // Throws EWininet.
    void Download(const std::string& url, std::ostream& stream, std::uint64_t maxBytes);
    void Download(const std::string& url, const TByteSink& sink, std::uint64_t maxBytes);

private:
    struct TTransfer;
    void Perform(const std::string& url, TTransfer& transfer);
    void PrepareRequest(const std::string& url, TTransfer& transfer);
    // Throws the failure of a finished attempt, if any; true when a proxy asked for credentials
    // and the source gave them, so the request is to be made again.
    bool CheckOutcome(int code, TTransfer& transfer, int attempt);

    void* FCurl = nullptr;
    curl_slist* FHeaders = nullptr;
    std::string FAgent;
    std::string FCAFile;
    THTTPLimits FLimits;
    TProgressFunction FOnProgress = nullptr;
    void* FProgressContext = nullptr;
    TCredentialsSource FCredentials;
    // What the source gave, kept for the client's later requests (in memory only).
    TProxyCredentials FProxy;
    bool FHaveProxyCredentials = false;
    // libcurl's text of the last failure.
    char FErrorText[256] = {};
};

} // namespace vx
