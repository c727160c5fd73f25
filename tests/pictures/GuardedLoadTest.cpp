// A picture that fails to load in an event handler reaches the user in the standard error box.
#include "pictures/PngLoad.h"

#include "ErrorBoxRecorder.h"
#include "PictureSamples.h"
#include "WaitUntil.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(GuardedLoadTest, FailedLoadInAHandlerShowsItsMessage)
{
    vxtest::TErrorBoxRecorder boxes;
    bool nextHandled = false;
    QTimer::singleShot(0, [] {
        auto stream = vxtest::MakePng(vxtest::PatternPicture(4, 4, 6));
        stream.resize(stream.size() - 5);
        vx::TBitmap bitmap;
        vxtest::LoadExact(stream, bitmap, 0, 0, {0, 0, 0});
    });
    QTimer::singleShot(0, [&] { nextHandled = true; });
    ASSERT_TRUE(vxtest::WaitUntil([&] { return nextHandled; }, 5000));
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "PNG Read error: Read beyond the end of the PNG data");
}

} // namespace
