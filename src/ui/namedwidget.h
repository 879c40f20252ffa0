#pragma once
// A child control with the object name the windows, their tests and their
// screenshots find it by.

#include <QString>
#include <QWidget>

namespace talvern {

template <typename T> T* makeNamed(QWidget* parent, const QString& name) {
    auto* widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

template <typename T> T* makeNamed(QWidget* parent, const char* name) {
    return makeNamed<T>(parent, QString::fromLatin1(name));
}

} // namespace talvern
