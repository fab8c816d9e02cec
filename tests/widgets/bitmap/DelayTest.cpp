// Delay: handles pending events at least once, and keeps handling them until the time is up.
#include "bitmap/Grab.h"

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
        QMetaObject::invokeMethod(qApp, [&] { handled = true; }, Qt::QueuedConnection);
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
