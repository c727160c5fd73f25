// The setup dialog's language-file check and its download against the local HTTPS server, and
// the proxy login asked of the window.
#include "WebServerFixture.h"

#include "RecordingTarget.h"
#include "StringLibraryBuilder.h"
#include "WaitUntil.h"

#include "mainwindow/LanguageCheck.h"
#include "mainwindow/dialogs/ProgramSetup.h"
#include "platform/WindowMessages.h"
#include "platform/Worker.h"
#include "platform/qt/SettingsStore.h"
#include "ui/DialogPrompts.h"
#include "ui/LanguageScan.h"
#include "ui/ModalRun.h"
#include "update/gui/ProxyAuthentication.h"
#include "web/ProxyLogin.h"
#include "web/WebAddress.h"
#include "web/WebUpdate.h"
#include "web/WebUpdate3.h"
#include "web/Wininet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

namespace vxtest {
namespace {

namespace fs = std::filesystem;

constexpr int CheckBoundMs = 60000;
// Ends in a slash so that a file name can be appended. ListPath starts with one because it is
// matched against the server's request lines.
constexpr const char* Software = "software/Veltrix/";
constexpr const char* ListPath = "/software/Veltrix/language_files.txt";

struct TPrompt {
    vx::TPromptKind Kind;
    std::string Text;
};

class LanguageCheckTest : public TWebServerFixture {
protected:
    // The order matters: the fixture's server has to run before Https and CaFile are used, and the
    // dialog has to exist before the check that refers to it. The settings are read through a
    // function, so a test can still change the server after SetUp.
    void SetUp() override
    {
        TWebServerFixture::SetUp();
        FSettings = std::make_unique<vx::TSettingsStore>("Software\\Halvex\\VeltrixWebTest");
        SetServer(Https(""));
        FSettings->WriteText("UpdateCAFile", CaFile());
        FSettings->Flush();
        // Records the prompt and answers it with true, so no message box stops the test run.
        FOldPrompt = vx::SetPromptHook([this](vx::TPromptKind kind, const std::string& text, const std::string&) {
            FPrompts.push_back({kind, text});
            return true;
        });
        FDialog = std::make_unique<vx::TfrmSetup>();
        FCheck = std::make_unique<vx::TLanguageCheck>(*FDialog, [this] { return vx::ReadUpdateSettings(*FSettings); });
    }

    // Takes things down against their dependencies: the check uses the dialog and the settings, so
    // it goes first. The hooks hold this and must be gone before the test object is.
    void TearDown() override
    {
        FCheck.reset();
        FDialog.reset();
        vx::SetPromptHook(FOldPrompt);
        vx::SetModalHook({});
        FSettings.reset();
        TWebServerFixture::TearDown();
    }

    // Call it before the showing whose check should use the address.
    void SetServer(const std::string& server)
    {
        FSettings->WriteText("UpdateServer", server);
        FSettings->Flush();
    }

    // A language library named language, signed with key unless it is empty.
    void PublishLanguage(const std::string& file, const std::string& language, const std::string& key)
    {
        // Built in the work folder and then read back for publishing. String 100 is the language
        // name and 110 the version. An ASSERT in this helper leaves only the helper, not the test
        // that called it.
        const fs::path built = fs::path(WorkDir()) / file;
        std::string error;
        ASSERT_TRUE(BuildStringLibrary(built, {{100, language}, {110, "1.2.3"}}, error)) << error;
        Publish(Software + file, ReadWholeFile(built.string()), key);
    }

    // QZ_English.dll is in the program folder, QZ_Deutsch.dll on the server only.
    void PublishPresentAndMissing(const std::string& missingKey)
    {
        // The list names both libraries, but only QZ_Deutsch.dll is missing locally, so it alone
        // gives a reason to offer a download. missingKey decides whether its signature will be
        // accepted.
        std::string error;
        ASSERT_TRUE(BuildStringLibrary(fs::path(ProgramDir()) / "QZ_English.dll", {{100, "English"}, {110, "1.0.0"}}, error))
            << error;
        PublishLanguage("QZ_Deutsch.dll", "Deutsch", missingKey);
        Publish(std::string(Software) + "language_files.txt", "QZ_English.dll\r\nQZ_Deutsch.dll\r\n", "");
    }

    int ListRequests() const
    {
        int count = 0;
        // Each comparison adds 0 or 1. The search is for a part of the line, so the list below
        // /stall is counted too.
        for (const std::string& line : Requests())
            count += line.find(ListPath) != std::string::npos;
        return count;
    }

    // isHidden tells whether the control itself was hidden, independent of whether the dialog is
    // on screen.
    bool Offered() const { return !FDialog->Button3->isHidden() && !FDialog->Label4->isHidden(); }
    // The check's result arrives through this thread's event loop, so the condition has to process
    // events or it would never come true.
    bool WaitOffered() const
    {
        return WaitUntil([this] { QCoreApplication::processEvents(); return Offered(); }, CheckBoundMs);
    }
    // Returns as soon as the server has logged a request for the list. The check can still be
    // running then, and the stall test relies on that.
    bool WaitCheckEnded() const
    {
        return WaitUntil([this] { QCoreApplication::processEvents(); return ListRequests() > 0; }, CheckBoundMs);
    }

    std::unique_ptr<vx::TSettingsStore> FSettings;
    std::unique_ptr<vx::TfrmSetup> FDialog;
    std::unique_ptr<vx::TLanguageCheck> FCheck;
    std::vector<TPrompt> FPrompts;
    vx::TPromptHook FOldPrompt;
};

TEST_F(LanguageCheckTest, GetUpdatesStoresTheMissingLibraryWhileTheDialogStaysResponsive)
{
    PublishPresentAndMissing(TrustedKey());
    FDialog->show();
    ASSERT_TRUE(WaitOffered());
    EXPECT_EQ(FDialog->Label4->text(), "Updates available");
    EXPECT_EQ(FDialog->Button3->text(), "Get updates");

    // The timer can fire only while events are processed. Ticks during Button3Click therefore show
    // that the window stays alive, and the second counter catches a moment when one of the three
    // buttons could be pressed.
    int ticks = 0;
    int ticksWithButtonsEnabled = 0;
    QTimer timer(FDialog.get());
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        ticksWithButtonsEnabled += FDialog->Button1->isEnabled() || FDialog->Button2->isEnabled() ||
                                   FDialog->Button3->isEnabled();
    });
    timer.start(1);
    // Returns only when the download is over, so the timer covers its whole length.
    FDialog->Button3Click();
    timer.stop();

    EXPECT_GT(ticks, 0);
    EXPECT_EQ(ticksWithButtonsEnabled, 0);
    EXPECT_TRUE(FDialog->Button1->isEnabled());
    EXPECT_TRUE(FDialog->Button2->isEnabled());
    // The buttons are usable again on return, but the offer disappears later through the event
    // loop, hence the wait.
    EXPECT_TRUE(WaitUntil([this] { QCoreApplication::processEvents(); return FDialog->Button3->isHidden(); }, CheckBoundMs));
    EXPECT_TRUE(FDialog->Label4->isHidden());
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"QZ_Deutsch.dll"});
    EXPECT_TRUE(FPrompts.empty());

    // The scan has to find both the library from the program folder and the one just stored in the
    // data folder.
    const vx::TLanguageScan scan = vx::ScanLanguageLibraries(*FSettings);
    EXPECT_NE(std::find(scan.Names.begin(), scan.Names.end(), "Deutsch"), scan.Names.end());
    EXPECT_NE(std::find(scan.Names.begin(), scan.Names.end(), "English"), scan.Names.end());
}

TEST_F(LanguageCheckTest, ALibraryWhoseSignatureDoesNotMatchIsNotKeptAndNamed)
{
    // The library is signed, but with a key the program does not trust.
    PublishPresentAndMissing(MakeKeyPair("stranger"));
    FDialog->show();
    ASSERT_TRUE(WaitOffered());
    FDialog->Button3Click();
    ASSERT_TRUE(WaitUntil([this] { QCoreApplication::processEvents(); return !FPrompts.empty(); }, CheckBoundMs));
    // One more round of events gives a second prompt the chance to arrive before exactly one is
    // expected.
    QCoreApplication::processEvents();

    EXPECT_TRUE(DataFiles().empty());
    ASSERT_EQ(FPrompts.size(), 1u);
    EXPECT_EQ(FPrompts[0].Kind, vx::TPromptKind::Message);
    EXPECT_NE(FPrompts[0].Text.find("QZ_Deutsch.dll: the signature does not match"), std::string::npos);
}

TEST_F(LanguageCheckTest, OneCheckPerShowingCycle)
{
    PublishPresentAndMissing(TrustedKey());
    FDialog->show();
    ASSERT_TRUE(WaitOffered());
    // Hiding and showing again belongs to the same cycle and sends nothing. Button2Click and
    // Button1Click end the cycle, so the showing after the first of them asks for the list again
    // and the count becomes 2.
    FDialog->hide();
    FDialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ListRequests(), 1);

    FDialog->Button2Click();
    EXPECT_FALSE(FCheck->Running());
    FDialog->show();
    EXPECT_TRUE(WaitUntil([this] { QCoreApplication::processEvents(); return ListRequests() == 2; }, CheckBoundMs));
    FDialog->Button1Click();
    EXPECT_FALSE(FCheck->Running());
}

TEST_F(LanguageCheckTest, WithoutAServerNothingIsSent)
{
    PublishPresentAndMissing(TrustedKey());
    // Everything for an offer is published, so only the empty server address can keep the check
    // from starting.
    SetServer("");
    FDialog->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(FCheck->Running());
    EXPECT_TRUE(FDialog->Button3->isHidden());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(LanguageCheckTest, CancelEndsACheckStalledOnItsList)
{
    // The server holds back its answer for paths under stall, so the check hangs after its request
    // has gone out.
    Publish(std::string("stall/") + Software + "language_files.txt", "QZ_Deutsch.dll", "");
    SetServer(Https("stall"));
    FDialog->show();
    ASSERT_TRUE(WaitCheckEnded());
    ASSERT_TRUE(FCheck->Running());
    // The click must end the hanging check itself: Running() is false straight afterwards, with no
    // further wait.
    FDialog->Button2Click();
    EXPECT_FALSE(FCheck->Running());
    EXPECT_TRUE(FDialog->isHidden());
    EXPECT_TRUE(FDialog->Button3->isHidden());
}

TEST_F(LanguageCheckTest, AStalledDownloadEndsAfterTheStallLimitAndLeavesTheButton)
{
    PublishLanguage("QZ_Stall.dll", "Stall", TrustedKey());
    Publish(std::string(Software) + "language_files.txt", "QZ_Stall.dll", "");
    vx::THTTPLimits limits;
    // A short limit keeps the test quick. It is set before the showing so that the check and the
    // download both run with it.
    limits.StallLimitMs = 1500;
    FCheck->SetLimits(limits);
    FDialog->show();
    ASSERT_TRUE(WaitOffered());

    // Returns once the limit has ended the transfer. The request did go out, nothing is kept, and
    // the buttons and the offer are back so that the user can try again.
    FDialog->Button3Click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Requested("QZ_Stall.dll"));
    EXPECT_TRUE(FDialog->Button1->isEnabled());
    EXPECT_TRUE(FDialog->Button3->isEnabled());
    EXPECT_TRUE(Offered());
    EXPECT_TRUE(DataFiles().empty());
}

// The proxy of the fixture answers CONNECT with 407 until it gets "tech" / "s3cret".
class ProxyLoginTest : public LanguageCheckTest {
protected:
    // The login is remembered outside a single client. Without forgetting it here, one from an
    // earlier test would be used and the dialog would not be asked for. The variable must be set
    // first, as EnvironmentProxy names the proxy to forget.
    void SetUp() override
    {
        LanguageCheckTest::SetUp();
        FProxy = std::make_unique<TScopedEnv>("https_proxy", "http://127.0.0.1:" + std::to_string(PlainPort()));
        vx::ForgetProxyLogin(vx::EnvironmentProxy());
    }
    void TearDown() override
    {
        // Must come before FProxy is reset, while the environment still names this proxy.
        vx::ForgetProxyLogin(vx::EnvironmentProxy());
        FProxy.reset();
        LanguageCheckTest::TearDown();
    }

    // Answers the login dialog with user and password, or cancels it when user is empty.
    void AnswerLogin(const std::string& user, const std::string& password)
    {
        // Takes user and password by value, since the hook runs long after this method has
        // returned. It counts every modal dialog, so an unexpected one would spoil the FAsked
        // checks too.
        vx::SetModalHook([this, user, password](QDialog& dialog) {
            ++FAsked;
            auto* login = dynamic_cast<vx::TfrmProxyAuthentication*>(&dialog);
            if (!login || user.empty())
                return int(QDialog::Rejected);
            FShownProxy = login->lblProxy->text().toStdString();
            login->edUser->setText(QString::fromStdString(user));
            login->edPassword->setText(QString::fromStdString(password));
            return int(QDialog::Accepted);
        });
    }

    // Every file under the work folder holding text.
    std::vector<std::string> FilesHolding(const std::string& text) const
    {
        // Reads each file whole and searches its raw bytes, so the text is found in binary files
        // as well.
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(WorkDir()))
            if (entry.is_regular_file() && ReadWholeFile(entry.path().string()).find(text) != std::string::npos)
                found.push_back(entry.path().string());
        return found;
    }

    std::unique_ptr<TScopedEnv> FProxy;
    int FAsked = 0;
    std::string FShownProxy;
};

TEST_F(ProxyLoginTest, TheWindowIsAskedOnceAndTheRetryGoesThrough)
{
    PublishPresentAndMissing(TrustedKey());
    AnswerLogin("tech", "s3cret");
    FDialog->show();
    ASSERT_TRUE(WaitOffered());
    EXPECT_EQ(FAsked, 1);
    EXPECT_NE(FShownProxy.find("127.0.0.1:" + std::to_string(PlainPort())), std::string::npos);

    FDialog->Button3Click();
    ASSERT_TRUE(WaitUntil([this] { QCoreApplication::processEvents(); return FDialog->Button3->isHidden(); }, CheckBoundMs));
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"QZ_Deutsch.dll"});
    // The login given once serves the download of the same run.
    EXPECT_EQ(FAsked, 1);
    // The dialog is closed before the search, so anything stored on closing is searched too.
    FDialog->Button1Click();

    EXPECT_TRUE(FilesHolding("s3cret").empty());
    // The password must not be in any file of the work folder. The user name is looked for only in
    // the three folders the program itself uses.
    for (const char* folder : {"config", "data", "program"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(WorkDir()) / folder)) {
            if (entry.is_regular_file()) {
                EXPECT_EQ(ReadWholeFile(entry.path().string()).find("tech"), std::string::npos) << entry.path();
            }
        }
    }
}

TEST_F(ProxyLoginTest, ARefusedLoginFailsTheCheck)
{
    PublishPresentAndMissing(TrustedKey());
    struct TCase {
        const char* Name;
        std::string User, Password;
    };
    // The hook turns the empty user into a cancel. FAsked is 1 in both rounds: a cancel is not
    // remembered for the second round, and a wrong password is not asked for again within one
    // check.
    for (const TCase& c : {TCase{"cancelled", "", ""}, TCase{"wrong password", "tech", "guess"}}) {
        SCOPED_TRACE(c.Name);
        FAsked = 0;
        AnswerLogin(c.User, c.Password);
        TRecordingTarget target;
        // The check runs without the setup dialog's own handling, so the target passes the login
        // question on to the dialog code. The hook from AnswerLogin then answers it.
        target.OnCode(vx::WM_VX_PROXYAUTH, [this](vx::TMessage& message) {
            vx::HandleProxyAuthentication(FDialog.get(), message);
        });
        vx::SWebAccess access;
        access.BaseUrl = Https(Software);
        access.CAFile = CaFile();
        access.Keys = vx::LoadUpdateKeys("");
        vx::TWebUpdate3 check(target.Id(), access, [](const std::string&) { return true; });
        check.Start();
        // The check reports by message, so the test waits for the first WM_VX_WEBFILES and then
        // makes sure it is the only one and says wfListFailed.
        ASSERT_TRUE(target.WaitFor([](const std::vector<TRecordedMessage>& messages) {
            return std::any_of(messages.begin(), messages.end(),
                               [](const TRecordedMessage& m) { return m.Code == vx::WM_VX_WEBFILES; });
        }, CheckBoundMs));
        const auto codes = target.MessagesWithCode(vx::WM_VX_WEBFILES);
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(codes[0].WParam, vx::wfListFailed);
        EXPECT_EQ(FAsked, 1);
    }
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ProxyLoginTest, AnUnansweredAskCountsAsCancel)
{
    Publish("ten.bin", "0123456789", "");
    // The request runs on a worker while this thread processes events. Made on this thread, it
    // would wait for an answer that only this thread can give. outcome is read after the worker
    // has finished.
    auto read = [this](vx::WindowId window) {
        std::string outcome;
        vx::TFunctionWorker worker([&](vx::TWorker&) {
            vx::THTTPClient client(vx::WebAgent, CaFile());
            client.SetCredentialsSource(vx::WindowCredentialsSource(window));
            try {
                outcome = client.ReadText(Https("ten.bin"), 100);
            } catch (const vx::EWininet& error) {
                outcome = error.what();
            }
        });
        worker.Start();
        EXPECT_TRUE(WaitUntil([&] { QCoreApplication::processEvents(); return worker.Finished(); }, CheckBoundMs));
        return outcome;
    };
    AnswerLogin("tech", "s3cret");
    TRecordingTarget gone;
    // The id is taken while the window exists and used after it is gone, so the question reaches
    // nobody. Although the hook would give the right login, the read ends like a cancelled one.
    const vx::WindowId goneId = gone.Id();
    gone.DestroyWindow();
    EXPECT_EQ(read(goneId), "Authtication failed");

    TRecordingTarget window;
    window.OnCode(vx::WM_VX_PROXYAUTH, [this](vx::TMessage& message) {
        vx::HandleProxyAuthentication(FDialog.get(), message);
    });
    EXPECT_EQ(read(window.Id()), "0123456789");
    // Only the living window led to a dialog. The unanswered question before it neither opened one
    // nor blocked the later login.
    EXPECT_EQ(FAsked, 1);
}

} // namespace
} // namespace vxtest
