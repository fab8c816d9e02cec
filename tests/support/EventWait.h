// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting on a condition in a test: on the thread that runs Qt's event loop, with the events
// processed meanwhile so that what the condition waits for can happen; or from a thread without
// an event loop of its own, looking again every 20 ms. Header-only.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace testsupport {

// Waits until `condition` holds, processing events meanwhile; false after `timeoutMs`.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Waits until `condition` holds, looking again every 20 ms without processing events; false after
// `timeoutMs`.
inline bool pollFor(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

}  // namespace testsupport
