// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting on a condition in a test that runs Qt's event loop on its own thread: the events are
// processed meanwhile, so what the condition waits for can happen. Header-only.
#include <QCoreApplication>
#include <QElapsedTimer>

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

}  // namespace testsupport
