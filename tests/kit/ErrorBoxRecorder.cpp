/*
 * Swaps its own recorder in as the application's error box and puts the former one back on
 * destruction.
 */
#include "ErrorBoxRecorder.h"

namespace vxtest {

TErrorBoxRecorder::TErrorBoxRecorder()
{
    FFormer = vx::TGuardedApplication::SetErrorBox([this](const QString& title, const QString& text) {
        FTitles.append(title);
        FTexts.append(text);
    });
}

TErrorBoxRecorder::~TErrorBoxRecorder()
{
    vx::TGuardedApplication::SetErrorBox(std::move(FFormer));
}

} // namespace vxtest
