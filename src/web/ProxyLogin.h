#pragma once
// The login a proxy asks for (407), asked of the window that runs the web thread. A login the
// user gave is kept in memory for the program's run, for that proxy only; it is never written
// to a file, a setting or a log.
#include "platform/Messages.h"
#include "web/HTTPClient.h"

#include <string>

namespace vx {

// What WM_VX_PROXYAUTH points to; it stays the sender's.
struct TProxyAuthRequest {
    // The proxy, as the environment names it (shown to the user).
    std::string Proxy;
    // Filled by the window on OK.
    TProxyCredentials Credentials;
};

// The proxy libcurl takes for https from the environment; empty when none is set.
std::string EnvironmentProxy();

// A credentials source for a client run on a web thread: the login kept for the proxy, else the
// window's answer to WM_VX_PROXYAUTH. An undelivered send (the window went away, the thread was
// told to stop) counts as Cancel.
TCredentialsSource WindowCredentialsSource(WindowId window);

// Drops the login kept for the proxy, after the proxy refused it.
void ForgetProxyLogin(const std::string& proxy);

} // namespace vx
