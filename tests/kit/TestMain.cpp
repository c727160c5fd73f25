// Test main for every test program: an offscreen guarded application with the pinned font and
// the design style, so widgets can be made, text widths are repeatable and a throwing handler
// never ends the run.
#include "platform/qt/DesignFont.h"
#include "platform/qt/DesignStyle.h"
#include "platform/qt/GuardedApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// A shard runs many tests in one process, and the program moves into its own folder, which may
// be a test's temporary one; every test starts where the one before it started.
class TWorkingFolderKeeper : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { FFolder = std::filesystem::current_path(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::error_code error;
        std::filesystem::current_path(FFolder, error);
    }

    std::filesystem::path FFolder;
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Tests never open a real serial device.
    setenv("VELTRIX_NO_DEFAULT_COMS", "1", 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWorkingFolderKeeper);
    vx::TGuardedApplication app(argc, argv);
    if (!vx::UseDesignFont()) {
        fprintf(stderr, "the pinned font DejaVuSans.ttf is missing\n");
        return 2;
    }
    vx::UseDesignStyle();
    // A modal box would block the run; tests that expect an error record it (TErrorBoxRecorder).
    vx::TGuardedApplication::SetErrorBox([](const QString& title, const QString& text) {
        fprintf(stderr, "error box: %s: %s\n", qPrintable(title), qPrintable(text));
    });
    return RUN_ALL_TESTS();
}
