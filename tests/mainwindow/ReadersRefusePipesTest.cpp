// Every reader of a file the user or the disk can hand the program: a pipe in the file's place
// is refused at once with a failure, never waited on. A reader that blocks in its open is freed
// by the watchdog (it opens the pipe's other end), so the test fails instead of hanging.
#include "ScopedEnv.h"
#include "TempDir.h"
#include "Watchdog.h"
#include "filters/ManyFilt.h"
#include "mainwindow/dialogs/IpAddressBook.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/PeStringReader.h"
#include "scope/ScopeFile.h"
#include "web/HandOverNames.h"
#include "update/VoxLoadCore.h"
#include "web/TrustedKeys.h"
#include "web/UpdateOutcome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

constexpr int ReaderBoundMs = 5000;

// The reader's verdict on the path: true when it refused the file.
using TReader = std::function<bool(const std::string& path)>;

bool ThrowsOnRead(const std::function<void()>& read)
{
    try {
        read();
    } catch (const vx::Exception&) {
        return true;
    } catch (const vx::TErr&) {
        return true;
    }
    return false;
}

// Opening the write end lets a reader blocked in its open go on (it then reads an empty file).
void FreeBlockedReader(const fs::path& fifo)
{
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

TEST(EveryReader, RefusesAPipeAtOnce)
{
    vxtest::TTempDir dir;
    vxtest::TScopedEnv dataHome("XDG_DATA_HOME", dir.Str());
    const fs::path dataFolder = fs::path(vx::UserDataDir());
    fs::create_directories(dataFolder);

    const struct {
        const char* Name;
        fs::path Path;
        TReader Read;
    } cases[] = {
        {"a scope file", dir / "samples.vsc",
         [](const std::string& path) {
             std::vector<std::unique_ptr<vx::TSampleSet>> sets;
             const std::string failure = vx::LoadScopeFile(path, sets);
             return failure.find("pipe") != std::string::npos && sets.empty();
         }},
        {"the update keys", dir / "keys.pem",
         [](const std::string& path) { return !vx::TTrustedKeys().AddPemFile(path); }},
        {"the update outcome", dataFolder / vx::UpdateOutcomeFileName,
         [](const std::string&) { return !vx::TakeUpdateFailure(); }},
        {"filter data", dir / "manyfilt.dat",
         [](const std::string& path) { return ThrowsOnRead([&] { vx::CManyFilt().Load(path); }); }},
        {"a firmware container", dir / "motor.vxf",
         [](const std::string& path) { return ThrowsOnRead([&] { vx::TVoxLoadCore().LoadFile(path); }); }},
        {"a language library", dir / "QZ_TEST_1_00_000.dll",
         [](const std::string& path) {
             vx::TPeStringReader reader;
             return !reader.Open(path) && reader.Error().find("pipe") != std::string::npos;
         }},
        {"the address book", dir / "IpList.txt",
         [](const std::string& path) {
             std::vector<std::string> lines;
             return !vx::ReadBookLines(path, lines);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_EQ(::mkfifo(c.Path.c_str(), 0600), 0);
        bool refused = false;
        bool blocked = false;
        {
            vxtest::TWatchdog watchdog(ReaderBoundMs, [&] { FreeBlockedReader(c.Path); });
            refused = c.Read(c.Path.string());
            blocked = watchdog.Fired();
        }
        EXPECT_FALSE(blocked) << "the reader waited on the pipe";
        EXPECT_TRUE(refused);
        fs::remove(c.Path);
    }
}
