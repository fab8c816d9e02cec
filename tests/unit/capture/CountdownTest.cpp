// SPDX-License-Identifier: GPL-3.0-or-later
// The countdown before a delayed capture against a clock the test moves: each whole second is
// shown once, in order, and the countdown ends when the time is up, when it is cancelled or when
// the window closes, whichever comes first.
#include "grabwell/core/Countdown.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using grabwell::CountdownEnd;

struct SteppedClock {
    qint64 now = 0;
    std::vector<QString> captions;
    std::vector<qint64> waits;
    std::function<void(SteppedClock&)> duringWait;  // what happens while the clock waits
    bool cancel = false;
    bool stop = false;

    qint64 elapsedMs() const { return now; }
    void wait(qint64 milliseconds)
    {
        waits.push_back(milliseconds);
        ASSERT_LT(waits.size(), 1000u) << "the countdown never ended";
        if (duringWait)
            duringWait(*this);
        else
            now += milliseconds;
    }
    void setCaption(const QString& caption) { captions.push_back(caption); }
    bool cancelRequested() const { return cancel; }
    bool stopRequested() const { return stop; }
};

TEST(Countdown, ShowsEachSecondOnceAndEndsWhenTheTimeIsUp)
{
    SteppedClock clock;
    // Messages wake the wait early and at odd times: the caption follows the clock, not the wakes.
    clock.duringWait = [](SteppedClock& c) { c.now += std::min<qint64>(c.waits.back(), 370); };
    EXPECT_EQ(grabwell::runCountdown(clock, 3000), CountdownEnd::Elapsed);
    EXPECT_EQ(clock.captions, (std::vector<QString>{"Capturing in 3…", "Capturing in 2…", "Capturing in 1…"}));
    EXPECT_GE(clock.now, 3000);
    for (const qint64 w : clock.waits)
        EXPECT_LE(w, 1000) << "a wait never passes the next whole second";
}

TEST(Countdown, CancelAndCloseEndItAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(SteppedClock&)> meanwhile;
        CountdownEnd end;
    };
    const std::vector<Case> cases = {
        {"Escape or a press in the second second", [](SteppedClock& c) { c.cancel = c.now >= 1000; },
         CountdownEnd::Cancelled},
        {"the window closes", [](SteppedClock& c) { c.stop = true; }, CountdownEnd::Stopped},
        {"both at once: the close wins", [](SteppedClock& c) { c.stop = c.cancel = true; }, CountdownEnd::Stopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppedClock clock;
        clock.duringWait = [&c](SteppedClock& k) {
            k.now += k.waits.back();
            c.meanwhile(k);
        };
        EXPECT_EQ(grabwell::runCountdown(clock, 5000), c.end);
        EXPECT_LT(clock.now, 5000);
    }

    SteppedClock none;
    EXPECT_EQ(grabwell::runCountdown(none, 0), CountdownEnd::Elapsed);
    EXPECT_TRUE(none.captions.empty());
    EXPECT_TRUE(none.waits.empty());
}

}  // namespace
