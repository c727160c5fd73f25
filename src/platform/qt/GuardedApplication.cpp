/*
 * Turns exceptions thrown by event handlers or by start-up code into error boxes. Both guards
 * catch everything, have the exception in flight described as text and pass that to one display
 * function, which moves itself to the GUI thread when called from another. The replaceable box
 * function is shared state behind a mutex.
 */
#include "platform/qt/GuardedApplication.h"

#include "platform/Errors.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <mutex>
#include <utility>

namespace vx {

namespace {

std::mutex BoxMutex;
TGuardedApplication::TErrorBox ErrorBox;

void ShowMessageBox(const QString& title, const QString& text)
{
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

QString Coded(const TCodedError& error, const char* kind)
{
    return QString::fromStdString(error.Message) + QStringLiteral(" (%1 %2)").arg(QLatin1String(kind)).arg(error.Code);
}

} // namespace

QString DescribeCurrentException()
{
    // The bare throw raises the exception in flight again so that its type can pick a clause;
    // clauses are tried in order, specific types first.
    try {
        throw;
    } catch (const TSerErr& e) {
        return Coded(e, "port error");
    } catch (const TErr& e) {
        return Coded(e, "error");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (int code) {
        return QStringLiteral("Error code %1").arg(code);
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowError(DescribeCurrentException());
        return false;
    }
}

TGuardedApplication::TErrorBox TGuardedApplication::SetErrorBox(TErrorBox box)
{
    std::lock_guard lock(BoxMutex);
    return std::exchange(ErrorBox, std::move(box));
}

void TGuardedApplication::ShowError(const QString& text)
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // Queued with its own copy of the text: the calling thread goes on without waiting for the
        // box.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { ShowError(text); }, Qt::QueuedConnection);
        return;
    }
    // The box is copied out and called with the lock released: a modal box runs a nested event
    // loop, and an error there comes back here for the same mutex.
    TErrorBox box;
    {
        std::lock_guard lock(BoxMutex);
        box = ErrorBox;
    }
    const QString title = QApplication::applicationDisplayName();
    try {
        if (box)
            box(title, text);
        else
            ShowMessageBox(title, text);
    } catch (...) {
        // A failing box must not throw into Qt either; the error is already lost to the user.
    }
}

bool TGuardedApplication::StartUpGuarded(const std::function<void()>& startUp)
{
    try {
        startUp();
        return true;
    } catch (...) {
        ShowError(DescribeCurrentException());
        return false;
    }
}

} // namespace vx
