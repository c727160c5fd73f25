// The firmware web check against the local HTTPS server.
#include "WebServerFixture.h"

#include "RecordingTarget.h"
#include "WaitUntil.h"

#include "platform/WindowMessages.h"
#include "web/WebUpdate.h"

#include <QCoreApplication>

#include <filesystem>

namespace vxtest {
namespace {

namespace fs = std::filesystem;
using vx::WM_VX_WEBFILES;
using vx::WM_VX_WEBREFUSED;

// Bounds a whole check with its downloads, so it has to stay well above the 1000 ms stall limit
// that one test sets.
constexpr int UpdateCheckBoundMs = 60000;
constexpr int StopBoundMs = 5000;

// What one check reported to its target. Order keeps the codes of both messages together, since
// the two separate lists cannot show which message came first.
struct TCheckRun {
    // WM_VX_WEBFILES codes and WM_VX_WEBREFUSED texts, each in arrival order.
    std::vector<int> Codes;
    std::vector<std::string> Refused;
    std::vector<std::uint32_t> Order;
};

class WebUpdateTest : public TWebServerFixture {
protected:
    // Runs one check from start to thread end and returns what it sent. Nothing is cleared between
    // calls, so a test that calls this twice sees the files and requests of the earlier run as
    // well.
    TCheckRun RunCheck(const vx::SWebAccess& access)
    {
        TRecordingTarget target;
        TCheckRun run;
        // The text is copied while the message is being handled, because the loop at the end reads
        // only Code and WParam from the recorded messages.
        target.OnCode(WM_VX_WEBREFUSED, [&run](vx::TMessage& message) {
            const auto* text = message.PayloadAs<std::string>();
            run.Refused.push_back(text ? *text : "<no text>");
        });
        vx::TWebUpdate update(target.Id(), access);
        update.Start();
        auto hasFinalCode = [](const std::vector<TRecordedMessage>& messages) {
            return std::any_of(messages.begin(), messages.end(),
                               [](const TRecordedMessage& m) { return m.Code == WM_VX_WEBFILES; });
        };
        // The wait ends at the first WM_VX_WEBFILES. Waiting for the thread and then processing
        // events lets late messages arrive, so a second final code would show up in Codes and fail
        // the comparison with a single-element vector.
        EXPECT_TRUE(target.WaitFor(hasFinalCode, UpdateCheckBoundMs));
        EXPECT_TRUE(update.WaitFor(StopBoundMs));
        QCoreApplication::processEvents();
        for (const TRecordedMessage& message : target.Messages()) {
            run.Order.push_back(message.Code);
            if (message.Code == WM_VX_WEBFILES)
                run.Codes.push_back(static_cast<int>(message.WParam));
        }
        return run;
    }

    TCheckRun RunCheck() { return RunCheck(FirmwareAccess()); }

    void PublishList(const std::string& text) { Publish(std::string(Firmware) + "files4.txt", text, ""); }
};

// The first check finds a.vaf in the program folder and fetches only b.vaf. The second differs
// only in that b.vaf now lies in the data folder, which is enough for it to report nothing new.
TEST_F(WebUpdateTest, FetchesOnlyTheListedFileThatIsInNeitherFolder)
{
    WriteWholeFile(ProgramDir() + "/a.vaf", "shipped");
    PublishFirmware("a.vaf", "server copy of a");
    // The explicit length keeps the bytes behind the embedded zero: 11 characters, the three
    // escaped bytes and the literal's own terminating zero make 15. A download handled as text
    // would be cut or changed here.
    PublishFirmware("b.vaf", std::string("container b\0\x01\xff", 15));
    PublishList("a.vaf\r\nb.vaf");

    const TCheckRun first = RunCheck();
    EXPECT_EQ(first.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_TRUE(first.Refused.empty());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"b.vaf"});
    EXPECT_EQ(ReadWholeFile(DataDir() + "/b.vaf"), std::string("container b\0\x01\xff", 15));
    EXPECT_TRUE(Requested("GET /firmwares/ZADoru/b.vaf agent=VELTRIX cache=no-cache"));
    EXPECT_TRUE(Requested("GET /firmwares/ZADoru/b.vaf.sig "));
    // The bare name also covers a request for a.vaf.sig.
    EXPECT_FALSE(Requested("a.vaf"));
    // Masking with perms::all leaves the nine access bits, so the stored file must be readable and
    // writable by its owner and by nobody else.
    EXPECT_EQ(fs::status(DataDir() + "/b.vaf").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    const TCheckRun second = RunCheck();
    EXPECT_EQ(second.Codes, std::vector<int>{vx::wfNothingNew});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"b.vaf"});
}

TEST_F(WebUpdateTest, EntriesThatNameNoPlainNewContainerAreNeverRequested)
{
    WriteWholeFile(ProgramDir() + "/Known.vaf", "shipped");
    // What a client that took the entries as paths would find.
    Publish("firmwares/x.vaf", "parent", TrustedKey());
    PublishFirmware("sub/x.vaf", "sub folder");
    PublishFirmware("C:x.vaf", "drive");
    PublishFirmware("x.exe", "program");
    // Differs from the shipped Known.vaf only in case, and must still count as already present.
    PublishFirmware("KNOWN.VAF", "other case");
    // Each entry gets a list and a check of its own, so a wrong request can be traced to the entry
    // that caused it.
    for (const char* entry : {"../x.vaf", "sub/x.vaf", "sub\\x.vaf", "C:x.vaf", "x.exe", "KNOWN.VAF", ".."}) {
        SCOPED_TRACE(entry);
        PublishList(entry);
        // The request log grows over the whole loop, so each pass compares against its own
        // starting count: exactly one more request, the one for the list.
        const std::size_t before = Requests().size();
        const TCheckRun run = RunCheck();
        EXPECT_EQ(run.Codes, std::vector<int>{vx::wfNothingNew});
        const std::vector<std::string> requests = Requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_NE(requests.back().find("files4.txt"), std::string::npos);
        EXPECT_TRUE(DataFiles().empty());
    }
}

// Nine entries fail, each in its own way, before good.vaf at the end. One success is enough for
// wfDownloaded, and the failures arrive together in a single text.
TEST_F(WebUpdateTest, EntriesThatFailLeaveNothingAndTheNextIsStillFetched)
{
    const std::string otherKey = MakeKeyPair("untrusted");
    PublishFirmware("cut.vaf", "cut");
    PublishFirmware("nolength.vaf", "nolength");
    // One byte more than 32 MiB: (32 << 20) + 1 = 33554433.
    PublishFirmware("big.vaf", std::string((32u << 20) + 1, 'b'));
    Publish(std::string(Firmware) + "unsigned.vaf", "no signature file", "");
    Publish(std::string(Firmware) + "forged.vaf", "signed by a stranger", otherKey);
    PublishFirmware("tampered.vaf", "as signed");
    // Replaces only the container, so the signature on the server still belongs to the earlier
    // content.
    WriteWholeFile(ServerRoot() + "/" + Firmware + "tampered.vaf", "changed after signing");
    Publish(std::string(Firmware) + "short.vaf", "signature of 63 bytes", "");
    // 63 here and 65 below lie on either side of 64 bytes. Both are reported as no signature, not
    // as one that does not match.
    WriteWholeFile(ServerRoot() + "/" + Firmware + "short.vaf.sig", std::string(63, 's'));
    Publish(std::string(Firmware) + "long.vaf", "signature of 65 bytes", "");
    WriteWholeFile(ServerRoot() + "/" + Firmware + "long.vaf.sig", std::string(65, 's'));
    PublishFirmware("good.vaf", "the one that passes");
    PublishList("gone.vaf\ncut.vaf\nnolength.vaf\nbig.vaf\nunsigned.vaf\nforged.vaf\ntampered.vaf\nshort.vaf\n"
                "long.vaf\ngood.vaf\n");

    const TCheckRun run = RunCheck();
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"good.vaf"});
    EXPECT_EQ(ReadWholeFile(DataDir() + "/good.vaf"), "the one that passes");
    ASSERT_EQ(run.Refused.size(), 1u);
    // The text has two groups, signature failures first, each in list order. That is why gone.vaf,
    // first in the list, appears only in the second group.
    EXPECT_EQ(run.Refused[0],
              "These downloaded files were not kept, because their signature is missing or does not match:\n"
              "unsigned.vaf: no signature\n"
              "forged.vaf: the signature does not match\n"
              "tampered.vaf: the signature does not match\n"
              "short.vaf: no signature\n"
              "long.vaf: no signature\n\n"
              "These files could not be downloaded:\n"
              "gone.vaf: the server answered 404\n"
              "cut.vaf: the connection closed before the whole file came\n"
              "nolength.vaf: the server did not give the file's size\n"
              "big.vaf: the file is larger than allowed");
    // The refusal text must come before the final code, because a receiver may take WM_VX_WEBFILES
    // as the end of the check, as RunCheck does.
    EXPECT_EQ(run.Order, (std::vector<std::uint32_t>{WM_VX_WEBREFUSED, WM_VX_WEBFILES}));
    // A file that never came is not blamed on its signature.
    EXPECT_FALSE(Requested("gone.vaf.sig"));
}

TEST_F(WebUpdateTest, TheLastLineIsTakenAtMostHundredCharactersLong)
{
    // 95 characters and the five of ".vaf1" make exactly 100. The list line has 103, so cutting it
    // at 100 drops "234" and leaves this name. The empty lines before it yield no entry.
    const std::string name = std::string(95, 'x') + ".vaf1";
    PublishFirmware(name, "long name");
    PublishList("\n\n" + std::string(95, 'x') + ".vaf1234");

    const TCheckRun run = RunCheck();
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{name});
    // The space after the name ends the path, so a request for the uncut name would not match.
    EXPECT_TRUE(Requested("GET /firmwares/ZADoru/" + name + " "));
}

// A raw # would start the URL's fragment and cut the name off at "new fw". The space is sent as
// %20 and the # as %23, while the stored file keeps the plain name.
TEST_F(WebUpdateTest, NamesAreSentPercentEncoded)
{
    PublishFirmware("new fw#1.vaf", "encoded");
    PublishList("new fw#1.vaf");

    const TCheckRun run = RunCheck();
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"new fw#1.vaf"});
    EXPECT_TRUE(Requested("GET /firmwares/ZADoru/new%20fw%231.vaf "));
}

TEST_F(WebUpdateTest, TrustsTheProgramKeysAndTheKeyFileSettingOnly)
{
    const std::string settingKey = MakeKeyPair("setting");
    const std::string userKey = MakeKeyPair("user");
    // A key file in the data folder, under the name the program folder uses for its own, must not
    // add a trusted key.
    WriteWholeFile(DataDir() + "/update-keys.pem", ReadWholeFile(PublicKeyOf(userKey)));
    Publish(std::string(Firmware) + "by-setting.vaf", "signed by the key file's key", settingKey);
    Publish(std::string(Firmware) + "by-user.vaf", "signed by the user data key", userKey);
    PublishList("by-setting.vaf\nby-user.vaf");

    vx::SUpdateSettings settings;
    settings.Server = Https("");
    settings.CAFile = CaFile();
    settings.KeyFile = PublicKeyOf(settingKey);
    const TCheckRun run = RunCheck(vx::MakeWebAccess(settings, Firmware));
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    // update-keys.pem is the file written above, not a download.
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"by-setting.vaf", "update-keys.pem"}));
    ASSERT_EQ(run.Refused.size(), 1u);
    EXPECT_NE(run.Refused[0].find("\nby-user.vaf: the signature does not match"), std::string::npos);
}

TEST_F(WebUpdateTest, AListThatCannotBeFetchedSafelyGivesCodeTwoAndWritesNothing)
{
    PublishFirmware("b.vaf", "firmware");
    PublishList("b.vaf");
    // Whatever follows the port in Https("") stays in this text, so Firmware can be appended to it
    // directly.
    const std::string port = Https("").substr(std::string("https://127.0.0.1:").size());
    // The plain server would hand out the same list and file to a client that took http.
    struct TCase {
        const char* What;
        std::string BaseUrl;
        std::string CAFile;
    };
    // Each case spoils one thing, the address or the CA file. The two certificate cases fail in
    // the TLS handshake, before any HTTP request is sent, and so leave no entry in the server's
    // log.
    const std::vector<TCase> cases = {
        {"no list", Https("firmwares/none/"), CaFile()},
        {"plain http", Http(Firmware), CaFile()},
        {"redirect to http", Https("redirect-http/") + Firmware, CaFile()},
        {"certificate of another CA", Https(Firmware), OtherCaFile()},
        {"host name not in the certificate", "https://localhost:" + port + Firmware, CaFile()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        vx::SWebAccess access = FirmwareAccess();
        access.BaseUrl = c.BaseUrl;
        access.CAFile = c.CAFile;
        const TCheckRun run = RunCheck(access);
        EXPECT_EQ(run.Codes, std::vector<int>{vx::wfListFailed});
        EXPECT_TRUE(run.Refused.empty());
        EXPECT_TRUE(DataFiles().empty());
        EXPECT_FALSE(Requested("b.vaf"));
    }
    // Only the missing list and the redirect reached the server, nothing the plain one.
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_TRUE(PlainRequests().empty());
}

TEST_F(WebUpdateTest, AnHttpsRedirectIsFollowed)
{
    PublishFirmware("b.vaf", "firmware");
    PublishList("b.vaf");
    vx::SWebAccess access = FirmwareAccess();
    access.BaseUrl = Https("redirect/") + Firmware;

    const TCheckRun run = RunCheck(access);
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"b.vaf"});
    // The file is asked for under BaseUrl again and redirected again; the address the list was
    // redirected to is not carried over.
    EXPECT_TRUE(Requested("GET /redirect/firmwares/ZADoru/b.vaf "));
    EXPECT_TRUE(Requested("GET /firmwares/ZADoru/b.vaf "));
}

TEST_F(WebUpdateTest, AStalledDownloadFailsAfterTheStallLimit)
{
    PublishFirmware("stall.vaf", "stall");
    PublishFirmware("after.vaf", "fetched after the stall");
    PublishList("stall.vaf\nafter.vaf");
    vx::SWebAccess access = FirmwareAccess();
    // One second, far below UpdateCheckBoundMs, so the stalled file is given up and after.vaf
    // fetched while RunCheck is still waiting.
    access.Limits.StallLimitMs = 1000;

    const TCheckRun run = RunCheck(access);
    EXPECT_EQ(run.Codes, std::vector<int>{vx::wfDownloaded});
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"after.vaf"});
}

TEST_F(WebUpdateTest, TerminatingDuringAStallEndsTheThread)
{
    PublishFirmware("stall.vaf", "stall");
    PublishList("stall.vaf");
    vx::SWebAccess access = FirmwareAccess();
    // Ten minutes, longer than both bounds of this test, so only Terminate can end the thread in
    // time.
    access.Limits.StallLimitMs = 600000;
    TRecordingTarget target;
    vx::TWebUpdate update(target.Id(), access);
    update.Start();
    // Terminate must meet a download under way, so the test first waits until the request has
    // reached the server.
    ASSERT_TRUE(WaitUntil([this] { return Requested("stall.vaf"); }, UpdateCheckBoundMs));

    update.Terminate();
    EXPECT_TRUE(update.WaitFor(StopBoundMs));
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(WebUpdateTest, WithoutServerOrTrustedKeyItConnectsNowhere)
{
    PublishFirmware("b.vaf", "firmware");
    PublishList("b.vaf");
    vx::SWebAccess noServer = FirmwareAccess();
    noServer.BaseUrl.clear();
    // The order matters: noServer was built while the key file existed and lacks only the address,
    // while noKey is built after its removal and lacks only the keys.
    fs::remove(ProgramDir() + "/update-keys.pem");
    const vx::SWebAccess noKey = FirmwareAccess();
    ASSERT_TRUE(noKey.Keys.Empty());

    for (const vx::SWebAccess& access : {noServer, noKey}) {
        const TCheckRun run = RunCheck(access);
        EXPECT_EQ(run.Codes, std::vector<int>{vx::wfListFailed});
    }
    EXPECT_TRUE(Requests().empty());
    EXPECT_TRUE(DataFiles().empty());
}

} // namespace
} // namespace vxtest
