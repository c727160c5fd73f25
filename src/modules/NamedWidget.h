#pragma once
// Widgets made with the object name by which the language pass and the tests find them.
#include <QLabel>
#include <QString>

namespace vx {

template <typename T>
T* Named(T* widget, const char* name)
{
    widget->setObjectName(name);
    return widget;
}

inline QLabel* NamedLabel(const char* name, const QString& text, QWidget* parent)
{
    return Named(new QLabel(text, parent), name);
}

} // namespace vx
