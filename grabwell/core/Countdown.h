// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The countdown before a delayed capture: the caption shows the whole seconds left ("Capturing
// in 3…"), renewed as each second passes, until the time is up, the user cancels it or the
// window closes. Written over a `Clock` that gives what the countdown needs, so it is tested
// without a display:
//
//   qint64 elapsedMs();                 time since the countdown began (monotonic)
//   void wait(qint64 milliseconds);     handles messages for at most that long
//   void setCaption(const QString&);    the tool window's caption
//   bool cancelRequested();             Escape, a press on the strip, a new capture
//   bool stopRequested();               the window is closing
#include <QCoreApplication>
#include <QString>

#include <algorithm>

namespace grabwell {

// The delays the strip's popup offers, in seconds; 0 is "No Delay".
inline constexpr int kCaptureDelays[] = {0, 3, 5, 10};

// What ended a countdown.
enum class CountdownEnd { Elapsed, Cancelled, Stopped };

// The caption while `secondsLeft` whole seconds (or part of the last) are left.
inline QString countdownCaption(int secondsLeft)
{
    return QCoreApplication::translate("Countdown", "Capturing in %1…").arg(secondsLeft);
}

// The caption after a countdown was cancelled.
inline QString countdownCancelledCaption()
{
    return QCoreApplication::translate("Countdown", "Delayed capture cancelled: nothing captured");
}

template <typename Clock>
CountdownEnd runCountdown(Clock& clock, int milliseconds)
{
    int shown = -1;
    for (;;) {
        if (clock.stopRequested())
            return CountdownEnd::Stopped;
        if (clock.cancelRequested())
            return CountdownEnd::Cancelled;
        const qint64 left = milliseconds - clock.elapsedMs();
        if (left <= 0)
            return CountdownEnd::Elapsed;
        const int seconds = static_cast<int>((left + 999) / 1000);
        if (seconds != shown) {
            clock.setCaption(countdownCaption(seconds));
            shown = seconds;
        }
        // Wakes at the next whole second at the latest, so the caption is never behind.
        clock.wait(std::max<qint64>(1, left - static_cast<qint64>(seconds - 1) * 1000));
    }
}

}  // namespace grabwell
