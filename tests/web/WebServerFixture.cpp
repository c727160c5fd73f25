/*
 * Builds the surroundings of a web test in a temporary work folder and takes them down again.
 * SetUp makes the folders, points the environment at them, creates certificates and the trusted
 * key with openssl, and then starts two python3 servers over one root folder. The plain server has
 * to come first, because its port is handed to the HTTPS server. Tests then publish files into
 * that root and read the two request logs, which the servers write and the request methods read
 * afresh at each call. Failures in setting up are thrown as exceptions that carry the tool's or
 * server's output.
 */
#include "WebServerFixture.h"

#include "WaitUntil.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vxtest {

namespace fs = std::filesystem;

namespace {

constexpr int ToolBoundMs = 30000;
constexpr int ServerStartBoundMs = 20000;

// A file that cannot be opened gives no lines, the same as an empty one.
std::vector<std::string> LinesOf(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Reads the links in /proc/<pid>/fd again and again until at most three are left. When the bound
// ends first, the longer list is returned as it is, so the caller's comparison shows the surplus
// entries.
std::vector<std::string> SettledDescriptors(int pid, int boundMs)
{
    const fs::path folder = "/proc/" + std::to_string(pid) + "/fd";
    std::vector<std::string> fds;
    WaitUntil([&] {
        std::vector<std::string> now;
        std::error_code error;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            // A descriptor may be closed between listing and reading its link; the error is
            // swallowed and the entry gets an empty target for this round.
            std::error_code gone;
            now.push_back(it->path().filename().string() + " -> " + fs::read_symlink(it->path(), gone).string());
        }
        // A process that has ended leaves what was seen last.
        if (error || now.empty())
            return true;
        // Kept in every round, even with too many entries, so there is a result to show when the
        // process ends or the time runs out.
        fds = std::move(now);
        return fds.size() <= 3;
    }, boundMs);
    // The order of a directory listing is not defined. Sorting is by text, so "10 -> x" would
    // stand before "2 -> x".
    std::sort(fds.begin(), fds.end());
    return fds;
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings a failed open or write to light; left to the destructor, the error
    // would go unnoticed.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

void TWebServerFixture::SetUp()
{
    FRoot = (FWork / "root").string();
    FProgram = (FWork / "program").string();
    fs::create_directories(FRoot);
    fs::create_directories(FProgram);
    fs::create_directories(FWork / "data");
    fs::create_directories(FWork / "config");
    // The objects are kept in FEnv so that the settings last as long as the fixture and not just
    // for this function.
    FEnv.push_back(std::make_unique<TScopedEnv>("VELTRIX_PROGRAM_DIR", FProgram));
    FEnv.push_back(std::make_unique<TScopedEnv>("XDG_DATA_HOME", (FWork / "data").string()));
    FEnv.push_back(std::make_unique<TScopedEnv>("XDG_CONFIG_HOME", (FWork / "config").string()));
    // Proxy settings from the shell that runs the tests could lead requests away from the local
    // servers, so each of these variables is given no value.
    for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
        FEnv.push_back(std::make_unique<TScopedEnv>(proxy, std::nullopt));

    MakeCertificates();
    FTrustedKey = MakeKeyPair("trusted");
    // Only this public key is installed; signatures by any other pair from MakeKeyPair count as
    // untrusted.
    fs::copy_file(PublicKeyOf(FTrustedKey), FProgram + "/update-keys.pem");

    FPlainLog = (FWork / "plain.log").string();
    WriteWholeFile(FPlainLog, "");
    FPlainPort = StartServer(FPlain, {"--plain", "--root", FRoot, "--log", FPlainLog, "--proxy-auth", ProxyLogin}, (FWork / "plain.port").string(),
                             (FWork / "plain.out").string());
    FLog = (FWork / "server.log").string();
    WriteWholeFile(FLog, "");
    FPort = StartServer(FServer,
                        {"--root", FRoot, "--log", FLog, "--cert", (FWork / "server.pem").string(), "--key",
                         (FWork / "server.key").string(), "--http-port", std::to_string(FPlainPort)},
                        (FWork / "server.port").string(), (FWork / "server.out").string());
}

// Drops the process objects while the work folder with the root and the logs still exists.
// Resetting an empty pointer does nothing, so this also works when SetUp stopped before a server
// was started.
void TWebServerFixture::TearDown()
{
    FPlain.reset();
    FServer.reset();
}

// The output goes to a file so that the exception can quote it. The exit code is asked for only
// once the tool has ended in time.
void TWebServerFixture::RunTool(const std::string& program, const std::vector<std::string>& args)
{
    const std::string output = (FWork / "tools.out").string();
    TChildProcess tool(program, args, {}, output);
    if (!tool.WaitForExit(ToolBoundMs) || tool.ExitCode() != 0)
        throw std::runtime_error(program + " failed: " + ReadWholeFile(output));
}

// Makes a self-signed CA, a second one that has signed nothing, and a server certificate issued by
// the first. Tests that trust the second CA therefore meet a server certificate from an unknown
// issuer.
void TWebServerFixture::MakeCertificates()
{
    const std::string work = FWork.Str() + "/";
    const std::vector<std::string> ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The options go in behind the first argument, since openssl expects its subcommand there:
    // "req -x509" becomes "req -newkey ec ... -nodes -x509". With -nodes the key file is not
    // encrypted and no tool stops to ask for a passphrase.
    auto withEc = [&ec](std::vector<std::string> args) {
        args.insert(args.begin() + 1, ec.begin(), ec.end());
        return args;
    };
    RunTool("openssl", withEc({"req", "-x509", "-keyout", work + "ca.key", "-out", work + "ca.pem", "-days", "2",
                               "-subj", "/CN=Web Test CA"}));
    RunTool("openssl", withEc({"req", "-x509", "-keyout", work + "other.key", "-out", work + "other.pem", "-days",
                               "2", "-subj", "/CN=Other Test CA"}));
    RunTool("openssl", withEc({"req", "-keyout", work + "server.key", "-out", work + "server.csr", "-subj",
                               "/CN=127.0.0.1"}));
    WriteWholeFile(work + "server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                        "extendedKeyUsage=serverAuth\n");
    RunTool("openssl", {"x509", "-req", "-in", work + "server.csr", "-CA", work + "ca.pem", "-CAkey", work + "ca.key",
                        "-set_serial", "2", "-days", "2", "-extfile", work + "server.ext", "-out", work + "server.pem"});
    FCaFile = work + "ca.pem";
    FOtherCaFile = work + "other.pem";
}

// The name becomes part of the file names: "trusted" gives trusted.key and trusted.key.pub. A name
// used twice overwrites the first pair.
std::string TWebServerFixture::MakeKeyPair(const std::string& name)
{
    const std::string key = (FWork / (name + ".key")).string();
    RunTool("openssl", {"genpkey", "-algorithm", "ed25519", "-out", key});
    RunTool("openssl", {"pkey", "-in", key, "-pubout", "-out", PublicKeyOf(key)});
    return key;
}

// Signs the bytes as they stand on disk. Ed25519 takes the message itself and not a digest made
// beforehand, hence -rawin. With an empty key a .sig already there is left in place.
void TWebServerFixture::Publish(const std::string& relativePath, const std::string& bytes, const std::string& key)
{
    const std::string path = FRoot + "/" + relativePath;
    WriteWholeFile(path, bytes);
    if (!key.empty())
        RunTool("openssl", {"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", path, "-out", path + ".sig"});
}

// The port file is the sign that the server is up, and it tells which port it got. The process is
// stored in the caller's pointer before the wait, so the fixture owns it even when this throws.
int TWebServerFixture::StartServer(std::unique_ptr<TChildProcess>& process, const std::vector<std::string>& args,
                                   const std::string& portFile, const std::string& output)
{
    std::vector<std::string> all = {VX_WEB_TEST_SERVER, "--port-file", portFile};
    all.insert(all.end(), args.begin(), args.end());
    process = std::make_unique<TChildProcess>("python3", all, std::map<std::string, std::optional<std::string>>{},
                                              output);
    // The wait also ends when the process dies, which saves the full bound on a broken start; the
    // second look at the file tells the two outcomes apart.
    if (!WaitUntil([&] { return fs::exists(portFile) || !process->Running(); }, ServerStartBoundMs)
        || !fs::exists(portFile))
        throw std::runtime_error("the test server did not start: " + ReadWholeFile(output));
    return std::stoi(ReadWholeFile(portFile));
}

// The slash is added here, so a path is given without a leading one.
std::string TWebServerFixture::Https(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(FPort) + "/" + path;
}

std::vector<std::string> TWebServerFixture::Requests() const
{
    return LinesOf(FLog);
}

std::string TWebServerFixture::Http(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(FPlainPort) + "/" + path;
}

std::vector<std::string> TWebServerFixture::PlainRequests() const
{
    return LinesOf(FPlainLog);
}

// Searches the whole log line and not just the path, so a part should be specific; a closing blank
// pins the end of the path.
bool TWebServerFixture::Requested(const std::string& pathPart) const
{
    for (const std::string& line : Requests())
        if (line.find(pathPart) != std::string::npos)
            return true;
    return false;
}

// The test CA is unknown to the system, so its file has to be named here for the server to be
// accepted.
vx::SWebAccess TWebServerFixture::FirmwareAccess() const
{
    vx::SWebAccess access;
    access.BaseUrl = Https(Firmware);
    access.CAFile = FCaFile;
    access.Keys = vx::LoadUpdateKeys("");
    return access;
}

std::string TWebServerFixture::DataDir() const
{
    return (FWork / "data" / "Veltrix").string();
}

// Lists the top level only. A folder that does not exist yet gives an empty list and no exception,
// which is what tests for "nothing was left" rely on.
std::vector<std::string> TWebServerFixture::DataFiles() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(DataDir(), ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vxtest
