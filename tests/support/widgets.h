#pragma once
// Small helpers of the widget tests: finding a named child and pressing a
// button the way a person does (the pointer moves inside it, which arms it,
// then clicks).

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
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

// Answers every modal window that opens while `run` runs, once each.
inline void answering(const std::function<void(QWidget*)>& answer,
                      const std::function<void()>& run) {
    QList<QPointer<QWidget>> answered;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || answered.contains(modal))
            return;
        answered.append(modal);
        // Answered from a fresh event: a button may open the next modal
        // window, and this timer must go on ticking inside it.
        QTimer::singleShot(0, modal, [modal, &answer] { answer(modal); });
    });
    driver.start();
    run();
}

inline void armAndClick(QAbstractButton* button, QPoint at = {5, 5}) {
    QTest::mouseMove(button, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), button->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

} // namespace talvern::testsupport
