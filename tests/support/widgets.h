#pragma once
// Small helpers of the widget tests: finding a named child and pressing a
// button the way a person does (the pointer moves inside it, which arms it,
// then clicks).

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace talvern::testsupport {

template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Runs the action once the target is the active modal window (from inside
// its event loop), looking again every few milliseconds until it is.
inline void whenModal(QWidget* target, std::function<void()> action) {
    QTimer::singleShot(5, [target, action] {
        if (QApplication::activeModalWidget() == target && target->isVisible())
            action();
        else
            whenModal(target, action);
    });
}

inline void armAndClick(QAbstractButton* button, QPoint at = {5, 5}) {
    QTest::mouseMove(button, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), button->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

} // namespace talvern::testsupport
