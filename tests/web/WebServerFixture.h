#pragma once
// A local HTTPS server for the web access tests: a test CA and a server certificate for
// IP:127.0.0.1 made with openssl, python3's http.server serving a temporary folder, a temporary
// program folder with one trusted Ed25519 key in update-keys.pem, and temporary XDG folders.
#include "ChildProcess.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include "web/UpdateSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vxtest {

class TWebServerFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a tool to its end; throws when it cannot start, fails or takes more than 30 s.
    void RunTool(const std::string& program, const std::vector<std::string>& args);

    // An Ed25519 key pair in the work folder; returns the private key file, the public key is
    // PublicKeyOf(that).
    std::string MakeKeyPair(const std::string& name);
    static std::string PublicKeyOf(const std::string& privateKey) { return privateKey + ".pub"; }

    // Writes a file under the server's root (folders created) and, unless key is empty, its
    // "<name>.sig" made with that private key.
    void Publish(const std::string& relativePath, const std::string& bytes, const std::string& key);
    void PublishFirmware(const std::string& name, const std::string& bytes) { Publish(Firmware + name, bytes, FTrustedKey); }

    std::string Https(const std::string& path) const;
    std::string ServerRoot() const { return FRoot; }
    // The request lines the server logged so far ("GET <path> agent=... cache=...").
    std::vector<std::string> Requests() const;
    bool Requested(const std::string& pathPart) const;

    // The same folder served in plain HTTP by a second server, which also plays a proxy that
    // answers every CONNECT with 407.
    std::string Http(const std::string& path) const;
    int PlainPort() const { return FPlainPort; }
    std::vector<std::string> PlainRequests() const;

    // Access to the firmware folder as a dialog would hand it: the test's CA, the program keys.
    vx::SWebAccess FirmwareAccess() const;
    // The names in the user data folder (temporary files included).
    std::vector<std::string> DataFiles() const;
    std::string DataDir() const;
    std::string ProgramDir() const { return FProgram; }
    std::string WorkDir() const { return FWork.Str(); }
    std::string CaFile() const { return FCaFile; }
    std::string OtherCaFile() const { return FOtherCaFile; }
    std::string TrustedKey() const { return FTrustedKey; }

    static constexpr const char* Firmware = "firmwares/ZADoru/";
    // The proxy's login "tech" / "s3cret", as its Proxy-Authorization.
    static constexpr const char* ProxyLogin = "Basic dGVjaDpzM2NyZXQ=";

private:
    void MakeCertificates();
    static int StartServer(std::unique_ptr<TChildProcess>& process, const std::vector<std::string>& args,
                           const std::string& portFile, const std::string& output);

    TTempDir FWork;
    std::string FRoot, FProgram, FCaFile, FOtherCaFile, FTrustedKey, FLog, FPlainLog;
    int FPort = 0;
    int FPlainPort = 0;
    std::vector<std::unique_ptr<TScopedEnv>> FEnv;
    std::unique_ptr<TChildProcess> FServer;
    std::unique_ptr<TChildProcess> FPlain;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);

// The descriptors of a started process with their targets ("0 -> /dev/null"), once no more than
// the three standard ones are open or the bound ends. The program a child runs opens and closes
// files of its own while it starts (its libraries, the locale), after its name has already become
// the program's; a descriptor it inherited would stay open.
std::vector<std::string> SettledDescriptors(int pid, int boundMs);

} // namespace vxtest
