#pragma once
// The program's web folder on the local HTTPS server, for the tests of the update dialog and of
// the main window's command: the release information, the signed package, and a stand-in
// "Updater" in the temporary program folder that records each start and then waits to be
// stopped. Set up when constructed, so a fixture can hold one beside a session of its own.
#include "WebServerFixture.h"

#include "web/UpdateSettings.h"

#include <string>

namespace vxtest {

class TProgramUpdateSite : public TWebServerFixture {
public:
    static constexpr const char* PackagePassword = "Lm7WqRx2Hd";
    static constexpr const char* NewerRelease = "1.6043 VeltrixPKG.zip\nline one\nline two";

    TProgramUpdateSite();
    ~TProgramUpdateSite() override;
    void TestBody() override {}

    // The release information, and the package under the lower-case name the thread asks for,
    // signed by signer (the trusted key when empty).
    void PublishRelease(const std::string& releaseInfo, const std::string& package, const std::string& signer = "");
    void PublishRelease(const std::string& releaseInfo = NewerRelease);
    // A package with the new program "VeltrixU" and a library.
    static std::string Package();

    // The settings that lead to the program folder under prefix ("" or e.g. "stall/").
    vx::SUpdateSettings Settings(const std::string& prefix = "") const;

    // One line per start of the stand-in updater.
    std::string UpdaterRuns() const;
    int UpdaterStarts() const;
    void RemoveUpdater() const;
    std::string NewProgram() const { return ProgramDir() + "/VeltrixU"; }

    using TWebServerFixture::MakeKeyPair;
    using TWebServerFixture::ProgramDir;
    using TWebServerFixture::Requested;
    using TWebServerFixture::Requests;

private:
    std::string FUpdaterLog;
};

} // namespace vxtest
