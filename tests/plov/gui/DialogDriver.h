#pragma once
// Drives a command dialog as a user does: it is shown through RunModal, the steps act on its
// controls, a button closes it.
#include "WaitUntil.h"

#include "ui/ModalRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

namespace vxtest {

// What RunModal returned, or StayedOpen when the button did not close the dialog.
constexpr int StayedOpen = -1;

// The next dialog that RunModal shows runs the steps, then the button is clicked; the hook in
// place before comes back first, so that a dialog the steps open meets it. The result is
// StayedOpen when the button did not close the dialog.
inline void OnNextDialog(std::function<void()> steps, QPushButton* button, int* result = nullptr)
{
    auto former = std::make_shared<vx::TModalHook>();
    *former = vx::SetModalHook([former, steps = std::move(steps), button, result](QDialog& shown) {
        vx::SetModalHook(*former);
        shown.show();
        // Focus moves only in the active window.
        shown.activateWindow();
        WaitUntil([&] { return shown.isActiveWindow(); }, 5000);
        if (steps)
            steps();
        if (button)
            button->click();
        const int outcome = shown.isVisible() ? StayedOpen : shown.result();
        shown.hide();
        if (result)
            *result = outcome;
        return outcome;
    });
}

inline int RunDialog(QDialog& dialog, std::function<void()> steps, QPushButton* button)
{
    OnNextDialog(std::move(steps), button);
    return vx::RunModal(dialog);
}

// Key presses and releases, one character at a time, as typing into the focused control.
inline void Type(QWidget& widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&widget, &release);
    }
}

inline void PressKey(QWidget& widget, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// The last item that begins with the text, as picked from the list; -1 when none.
inline int Pick(QComboBox& combo, const QString& start)
{
    for (int i = combo.count() - 1; i >= 0; --i) {
        if (combo.itemText(i).startsWith(start)) {
            combo.setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

} // namespace vxtest
