#pragma once
// Typing into a control as the user does: one key press and release per character.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace vxtest {

inline void TypeKey(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

inline void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
        TypeKey(widget, c.isLetterOrNumber() ? int(QChar(c.toUpper()).unicode()) : int(Qt::Key_unknown), QString(c));
}

} // namespace vxtest
