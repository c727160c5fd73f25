// Every caption of a family's pages, status panel and test panel has room for its text in the
// window at its start size, offscreen with the pinned font.
#include "CaptionFit.h"
#include "SessionKit.h"

#include <QApplication>

#include <gmock/gmock.h>

using namespace vxtest;

namespace {

class CaptionFit : public TSessionFixture, public testing::WithParamInterface<int> {};

} // namespace

TEST_P(CaptionFit, NoCaptionOfThePagesAndPanelsIsCutOff)
{
    Create();
    Window->show();
    QApplication::processEvents();
    EXPECT_THAT(ClippedCaptionsOfFamily(*Window, GetParam()), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Families, CaptionFit,
                         testing::Values(0, 1, 6, 14, 17, 22, 38, 46, 54, 70, 78, 86, 94, 102, 110, 118, 126));
