// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waiting for a save of Squeezel's window, which is written on a thread of its own, to end.
#include "squeezel/Unit1.h"

#include <QTest>

#include <functional>

namespace squeezeltest {

// Runs `start`, which begins a save of `form`, and waits, handling events, until the window has
// done what follows the save's end. False when it did not end within `timeoutMs`.
inline bool saveToEnd(squeezel::TForm1& form, const std::function<void()>& start, int timeoutMs = 120000)
{
    bool ended = false;
    const QMetaObject::Connection watch = QObject::connect(&form, &squeezel::TForm1::saveEnded,
                                                           [&ended] { ended = true; });
    start();
    const bool done = QTest::qWaitFor([&ended] { return ended; }, timeoutMs);
    QObject::disconnect(watch);
    return done;
}

}  // namespace squeezeltest
