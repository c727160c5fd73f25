/*
 * Supplies a callback that handles the calling thread's Qt events for up to 10 ms, then sleeps 2
 * ms.
 */
#include "link/qt/QtProcessMessages.h"

#include <QCoreApplication>
#include <QThread>

namespace vx {

namespace {

constexpr int MaxRoundMs = 10;
constexpr int NapMs = 2;

} // namespace

ComThread::TProcessMessages QtProcessMessages()
{
    return [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, MaxRoundMs);
        QThread::msleep(NapMs);
    };
}

} // namespace vx
