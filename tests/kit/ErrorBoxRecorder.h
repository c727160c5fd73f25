#pragma once
// Records what the guarded application shows in its error box for one scope, in place of the
// modal box.
#include "platform/qt/GuardedApplication.h"

#include <QString>
#include <QStringList>

namespace vxtest {

class TErrorBoxRecorder {
public:
    TErrorBoxRecorder();
    ~TErrorBoxRecorder();
    TErrorBoxRecorder(const TErrorBoxRecorder&) = delete;
    TErrorBoxRecorder& operator=(const TErrorBoxRecorder&) = delete;

    const QStringList& Texts() const { return FTexts; }
    const QStringList& Titles() const { return FTitles; }

private:
    QStringList FTexts;
    QStringList FTitles;
    vx::TGuardedApplication::TErrorBox FFormer;
};

} // namespace vxtest
