#pragma once
// Acting on the real modal dialogs and message boxes a test provokes: a timer waits until the
// dialog is the active modal widget and hands it to the test's action, which reads, fills or
// closes it. Header-only, for the widget and end-to-end tiers.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace gwtest {

// Once a modal widget is active (within `timeoutMs`), calls `act` with it. Returns at once; the
// action runs from the event loop the dialog's exec() spins.
inline void whenModal(std::function<void(QWidget*)> act, int timeoutMs = 10000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act = std::move(act), timeoutMs] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

}  // namespace gwtest
