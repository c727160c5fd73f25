#pragma once
// The application object of every Veltrix program: no exception ever crosses Qt. Whatever an
// event handler throws is caught in notify(), shown in the standard error box, and the program
// goes on with the next event.
#include <QApplication>
#include <QString>

#include <functional>

namespace vx {

class TGuardedApplication : public QApplication {
    Q_OBJECT
public:
    // Shows one error to the user; the default is a critical message box.
    using TErrorBox = std::function<void(const QString& title, const QString& text)>;

    // Exit code of a program whose start-up failed.
    static constexpr int StartUpFailed = 1;

    TGuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaces how errors are shown (tests record them instead of blocking on a modal box);
    // an empty function restores the message box. Returns the one it replaced.
    static TErrorBox SetErrorBox(TErrorBox box);
    // Shows text in the error box under the application's title; from another thread the box
    // is shown on the GUI thread.
    static void ShowError(const QString& text);

    // Runs the program's start-up (creating and showing its windows). What escapes is shown
    // and false is returned: the caller then ends with StartUpFailed.
    static bool StartUpGuarded(const std::function<void()>& startUp);
};

// The error box text of the exception being handled; call only inside a catch block.
QString DescribeCurrentException();

} // namespace vx
