// The picture generator gives the same bytes on every run: a fresh run matches the pictures
// compiled into the program.
#include "pictures/PictureTable.h"

#include "TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, so a picture the generator failed to write
// shows up as a byte mismatch.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureGenerator, DrawsTheSameBytesAsTheBuild)
{
    vxtest::TTempDir folder;
    QProcess generator;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // If the generator is built with AddressSanitizer, a leak report at exit would make its exit
    // code non-zero and fail the check below for a reason unrelated to the pictures.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    generator.setProcessEnvironment(environment);
    generator.start(VX_PICTURE_GENERATOR, {QString::fromStdString(folder.Str())});
    // Waits up to two minutes. Exit status and exit code are checked before any file is read, so a
    // crashed run is reported as such.
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();

    const auto entries = vx::ProgramPictures().Entries();
    ASSERT_EQ(entries.size(), 86u);
    for (const auto& entry : entries) {
        const auto drawn = ReadFile(folder / (std::to_string(entry.Id) + ".png"));
        // The form of std::equal with both end iterators also compares lengths, so a truncated or
        // longer file does not pass.
        EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), entry.Bytes, entry.Bytes + entry.Size)) << "picture " << entry.Id;
    }
}

} // namespace
