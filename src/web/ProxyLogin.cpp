/*
 * Supplies an HTTP client with proxy credentials, either from logins held in memory or by asking a
 * window. The map is keyed by the address EnvironmentProxy returns, with any login cut out, and
 * LoginsMutex guards it. A source offers a kept login once, drops it if asked again after that,
 * and stores what the window then returns.
 */
#include "web/ProxyLogin.h"

#include "platform/WindowMessages.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace vx {

namespace {

std::mutex LoginsMutex;

// Callers hold LoginsMutex for as long as they use the reference or an iterator from it.
std::map<std::string, TProxyCredentials>& Logins()
{
    static std::map<std::string, TProxyCredentials> logins;
    return logins;
}

} // namespace

std::string EnvironmentProxy()
{
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        // A login written into the variable is not shown nor used as a key.
        std::string proxy = value;
        // For "u:p@h:1" there is no scheme, so start is 0 and at is 3; erasing four characters
        // leaves "h:1".
        const std::size_t scheme = proxy.find("://");
        const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
        const std::size_t at = proxy.find('@', start);
        if (at != std::string::npos)
            proxy.erase(start, at + 1 - start);
        return proxy;
    }
    return {};
}

void ForgetProxyLogin(const std::string& proxy)
{
    std::lock_guard lock(LoginsMutex);
    Logins().erase(proxy);
}

TCredentialsSource WindowCredentialsSource(WindowId window)
{
    return [window, offeredKept = false](TProxyCredentials& credentials) mutable {
        const std::string proxy = EnvironmentProxy();
        {
            std::lock_guard lock(LoginsMutex);
            auto kept = Logins().find(proxy);
            if (kept != Logins().end() && !offeredKept) {
                offeredKept = true;
                credentials = kept->second;
                return true;
            }
            // The kept login was refused.
            if (kept != Logins().end())
                Logins().erase(kept);
        }
        // The lock is released by now, so other threads can reach the map while the user types.
        // The request lives on this stack, so its address is good only until the send returns.
        TProxyAuthRequest request{proxy, {}};
        const auto answer = SendMessage(window, WM_VX_PROXYAUTH, reinterpret_cast<std::intptr_t>(&request), 0);
        if (!answer || *answer != 1)
            return false;
        credentials = request.Credentials;
        std::lock_guard lock(LoginsMutex);
        Logins()[proxy] = request.Credentials;
        return true;
    };
}

} // namespace vx
