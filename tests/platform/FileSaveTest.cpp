// Saving whole files: the old file stays byte for byte when the disk is full, and no
// temporary file is left; opening for reading refuses what is no regular file at once.
#include "FullDisk.h"
#include "TempDir.h"
#include "platform/FileRead.h"
#include "platform/FileSave.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads in binary so that line ends are compared as they are. A file that can't be opened reads as
// an empty string.
std::string Content(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(FileSave, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    vxtest::TFullDisk disk;
    const fs::path target = disk / "motor.vox";
    const std::string good = "[Vox Setup file]\r\n[ModuleType 0]\r\n";
    // An empty result means the file was saved; otherwise the result is the reason for the
    // failure.
    ASSERT_EQ(vx::SaveFileAtomically(target.string(), good), "");
    ASSERT_EQ(Content(target), good);
    const std::vector<std::string> before = vxtest::SortedNamesIn(disk.Path());
    disk.Fill();
    // Listed again after Fill, so that whatever filling the disk leaves there is not taken for a
    // leftover of the saving.
    const std::vector<std::string> full = vxtest::SortedNamesIn(disk.Path());

    const std::string longer(8192, 'x');
    // The longer text has to fail on the full disk, and the checks after it show that the target
    // was neither cut short nor replaced and that no new name appeared.
    EXPECT_EQ(vx::SaveFileAtomically(target.string(), longer), disk.Reason());
    EXPECT_EQ(Content(target), good);
    EXPECT_EQ(vxtest::SortedNamesIn(disk.Path()), full);
    // A new file that does not fit leaves nothing.
    EXPECT_EQ(vx::SaveFileAtomically((disk / "new.vox").string(), longer), disk.Reason());
    EXPECT_EQ(vxtest::SortedNamesIn(disk.Path()), full);
    EXPECT_EQ(before, std::vector<std::string>{"motor.vox"});
}

// Each kind of path must be refused with its own reason, and soon: a plain blocking open of a FIFO
// for reading waits until somebody opens it for writing, and here nobody does.
TEST(FileRead, WhatIsNoRegularFileIsRefusedAtOnce)
{
    vxtest::TTempDir dir;
    const fs::path fifo = dir / "pipe.vox";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = dir / "socket.vox";
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // copy adds no terminating zero. The address was zeroed and the last byte is left out, so the
    // path stays terminated; a longer path would be cut.
    socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
    // Binding is what creates the socket's entry in the folder; nothing has to listen or connect
    // for it.
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const fs::path file = dir / "good.vox";
    // The unnamed stream is closed at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(file, std::ios::binary) << "bytes";

    const struct {
        const char* Name;
        fs::path Path;
        const char* Reason;
    } cases[] = {
        {"a FIFO", fifo, "it is a pipe (FIFO), not a file"},
        {"a socket", socketPath, "it is a socket, not a file"},
        {"a device", "/dev/null", "it is a device, not a file"},
        {"a folder", dir.Path(), "it is a folder, not a file"},
        {"nothing", dir / "missing.vox", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh record for each case, so a reason left by the case before can't satisfy the
        // check.
        vx::TFileError error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(vx::ReadRegularFile(c.Path.string(), error));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_EQ(error.Reason, c.Reason);
    }
    vx::TFileError error;
    EXPECT_EQ(vx::ReadRegularFile(file.string(), error), "bytes");
    ::close(listening);
}
