// The HTTPS client: what counts as the resource, its failures and texts, progress, and a proxy
// that asks for a login.
#include "WebServerFixture.h"

#include "web/HTTPClient.h"
#include "web/Wininet.h"

#include <sstream>

namespace vxtest {
namespace {

using vx::EWininet;

class HTTPClientTest : public TWebServerFixture {
protected:
    vx::THTTPClient MakeClient(const std::string& caFile) { return vx::THTTPClient("VELTRIX", caFile, Limits); }
    vx::THTTPLimits Limits;
};

// One request that has to fail. Cap is the largest size the caller accepts. Status is the server's
// HTTP status where that is the cause, and 0 for the other failures. TooLarge is what tells a
// passed cap from a broken transfer, since both carry the same text.
struct TFailureCase {
    const char* What;
    std::string Path;
    bool AsDownload;
    std::uint64_t Cap;
    const char* Text;
    int Status;
    bool TooLarge;
};

TEST_F(HTTPClientTest, FailuresCarryTheirTexts)
{
    Publish("ten.bin", "0123456789", "");
    Publish("cut.bin", "cut", "");
    Publish("nolength.bin", "nolength", "");
    // ten.bin has 10 bytes, so a cap of 9 is one too few. The cap of 5000 lies well above the 50
    // bytes nolength.bin delivers, so the missing length is the cause there and not the size.
    const std::vector<TFailureCase> cases = {
        {"not found", "missing.bin", false, 100, "Error reading the file", 404, false},
        {"not found, download", "missing.bin", true, 100, "Error reading the file", 404, false},
        {"larger than allowed", "ten.bin", true, 9, "Error reading the file", 0, true},
        {"larger than allowed, text", "ten.bin", false, 9, "Error reading the file", 0, true},
        {"cut off", "cut.bin", true, 5000, "Error reading the file", 0, false},
        {"no length", "nolength.bin", true, 5000, "Error getting file size", 0, false},
    };
    // One client serves all cases and the two good reads after them, so a failed request must
    // leave it usable.
    auto client = MakeClient(CaFile());
    for (const TFailureCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::ostringstream sink;
        try {
            if (c.AsDownload)
                client.Download(Https(c.Path), sink, c.Cap);
            else
                client.ReadText(Https(c.Path), c.Cap);
            // Reached only when the call did not throw. It records the failure and lets the loop
            // go on to the next case.
            ADD_FAILURE() << "no failure";
        } catch (const EWininet& error) {
            EXPECT_STREQ(error.what(), c.Text);
            EXPECT_EQ(error.Status(), c.Status);
            EXPECT_EQ(error.TooLarge(), c.TooLarge);
        }
        // The body of the 404 page must not end up in the caller's stream as if it were the
        // resource. For the text reads the stream stays empty anyway.
        EXPECT_EQ(sink.str().find("Not Found"), std::string::npos);
    }
    // A text needs no length; exactly the cap is allowed.
    EXPECT_EQ(client.ReadText(Https("nolength.bin"), 50), std::string(50, 'y'));
    EXPECT_EQ(client.ReadText(Https("ten.bin"), 10), "0123456789");
}

TEST_F(HTTPClientTest, AnUntrustedServerIsAConnectionError)
{
    Publish("ten.bin", "0123456789", "");
    // The server's certificate must be refused both with a foreign CA and with the system store,
    // which an empty path selects.
    for (const std::string& caFile : {OtherCaFile(), std::string()}) {
        SCOPED_TRACE(caFile.empty() ? "system store" : "other CA");
        auto client = MakeClient(caFile);
        try {
            client.ReadText(Https("ten.bin"), 100);
            ADD_FAILURE() << "no failure";
        } catch (const EWininet& error) {
            EXPECT_STREQ(error.what(), "Connection error");
            EXPECT_EQ(error.Kind(), EWininet::TKind::Connection);
        }
    }
    // The TLS handshake fails before the client sends its request, so the server has none to log.
    EXPECT_TRUE(Requests().empty());
}

struct TProgressLog {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Calls;
    // Static because the client takes a plain function and a context pointer; the log comes back
    // through context. Calls of a kind other than 1 are dropped.
    static void Record(void* context, int kind, std::uint64_t done, std::uint64_t total)
    {
        if (kind == 1)
            static_cast<TProgressLog*>(context)->Calls.emplace_back(done, total);
    }
};

TEST_F(HTTPClientTest, DownloadReportsProgressAgainstTheLength)
{
    // The bytes follow i * 7 modulo 256, so 37 gives 259 and thus 3. The pattern repeats only
    // after 256 bytes, so lost or swapped pieces show up in the comparison.
    std::string bytes(300000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    Publish("big.bin", bytes, "");
    auto client = MakeClient(CaFile());
    TProgressLog progress;
    client.SetOnProgress(&TProgressLog::Record, &progress);
    std::ostringstream sink;
    client.Download(Https("big.bin"), sink, 1u << 20);

    EXPECT_EQ(sink.str(), bytes);
    // The number of calls depends on how the data arrives, so only the first at 0 and the last at
    // the full length are fixed. ASSERT protects front() and back() from an empty vector.
    ASSERT_GE(progress.Calls.size(), 2u);
    EXPECT_EQ(progress.Calls.front(), std::make_pair(std::uint64_t{0}, std::uint64_t{bytes.size()}));
    EXPECT_EQ(progress.Calls.back(), std::make_pair(std::uint64_t{bytes.size()}, std::uint64_t{bytes.size()}));
    for (std::size_t i = 1; i < progress.Calls.size(); ++i) {
        EXPECT_GE(progress.Calls[i].first, progress.Calls[i - 1].first);
        EXPECT_EQ(progress.Calls[i].second, bytes.size());
    }
}

TEST_F(HTTPClientTest, AProxyLoginIsAskedOfTheCredentialsSource)
{
    Publish("ten.bin", "0123456789", "");
    // Stays set until the test ends, so every client below goes through the proxy.
    TScopedEnv proxy("https_proxy", "http://127.0.0.1:" + std::to_string(PlainPort()));
    auto expectAuthFailure = [this](vx::THTTPClient& client) {
        try {
            client.ReadText(Https("ten.bin"), 100);
            ADD_FAILURE() << "no failure";
        } catch (const EWininet& error) {
            EXPECT_STREQ(error.what(), "Authtication failed");
        }
    };

    // Without a source the client has no login to send, and the proxy's last logged request shows
    // auth=none.
    auto withoutSource = MakeClient(CaFile());
    expectAuthFailure(withoutSource);
    ASSERT_FALSE(PlainRequests().empty());
    EXPECT_NE(PlainRequests().front().find("CONNECT 127.0.0.1:"), std::string::npos);
    EXPECT_NE(PlainRequests().back().find("auth=none"), std::string::npos);

    int asked = 0;
    auto cancelled = MakeClient(CaFile());
    // Returning false means the user gave no login. The client must give up after that one
    // question.
    cancelled.SetCredentialsSource([&asked](vx::TProxyCredentials&) { return ++asked, false; });
    expectAuthFailure(cancelled);
    EXPECT_EQ(asked, 1);

    // The password is copied into the returned function because the parameter is gone by the time
    // it is called. The counter is shared by reference and must outlive the clients.
    auto giving = [&asked](std::string password) {
        return [&asked, password](vx::TProxyCredentials& credentials) {
            ++asked;
            credentials = {"tech", password};
            return true;
        };
    };
    asked = 0;
    // Each step takes a new client, because a client keeps a login once it has one.
    auto wrongLogin = MakeClient(CaFile());
    wrongLogin.SetCredentialsSource(giving("guess"));
    expectAuthFailure(wrongLogin);
    // How often a wrong login is asked for again is left open. What counts is that no request gets
    // through to the server.
    EXPECT_GE(asked, 1);
    EXPECT_TRUE(Requests().empty());

    asked = 0;
    auto rightLogin = MakeClient(CaFile());
    rightLogin.SetCredentialsSource(giving("s3cret"));
    EXPECT_EQ(rightLogin.ReadText(Https("ten.bin"), 100), "0123456789");
    EXPECT_EQ(asked, 1);
    // The login given once serves the client's later requests.
    EXPECT_EQ(rightLogin.ReadText(Https("ten.bin"), 100), "0123456789");
    EXPECT_EQ(asked, 1);
    // Both are the two good reads; no earlier attempt got past the proxy.
    EXPECT_EQ(Requests().size(), 2u);
}

} // namespace
} // namespace vxtest
