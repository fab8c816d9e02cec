// SPDX-License-Identifier: GPL-3.0-or-later
// Delay: handles pending events at least once, and keeps handling them until the time is up;
// grabs where there are no pixels to take.
#include "bitmap/Grab.h"
#include "tests/support/X11Screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Delay, HandlesPendingEventsOnceAtLeastAndWaitsItsTime)
{
    struct Case {
        std::int16_t ms;
        qint64 atLeast;
    };
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{250, 250}}) {
        SCOPED_TRACE(c.ms);
        bool handled = false;
        QMetaObject::invokeMethod(
            qApp, [&] { handled = true; }, Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        bitmap::Delay(c.ms);
        EXPECT_GE(clock.elapsed(), c.atLeast);
        EXPECT_TRUE(handled);
    }
    // Events that come due during the wait are handled within it.
    bool fired = false;
    QTimer::singleShot(50, qApp, [&] { fired = true; });
    bitmap::Delay(200);
    EXPECT_TRUE(fired);
}

// Without an X server (the offscreen platform) and for empty rectangles a grab is a plain
// failure that leaves the bitmap alone, and the screen has a palette of no entries.
TEST(GrabWithoutPixels, FailsAndLeavesTheBitmap)
{
    bitmap::TBitmap b;
    b.SetSize(3, 2);
    for (const QRect& r : {QRect(0, 0, 10, 0), QRect(0, 0, 0, 10), QRect(5, 5, 100, 80)}) {
        EXPECT_FALSE(bitmap::GrabScreenRect(testsupport::x11Screen(), r, b));
        EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(3, 2));
    }
    EXPECT_FALSE(bitmap::GrabWindow(testsupport::x11Screen(), 12345, b, true));
    bitmap::TBitmap fresh;
    EXPECT_FALSE(bitmap::GrabScreenRect(testsupport::x11Screen(), QRect(0, 0, 4, 0), fresh));
    EXPECT_TRUE(fresh.Empty());
    EXPECT_EQ(bitmap::CopySystemPalette(testsupport::x11Screen()).palNumEntries(), 0);
}
