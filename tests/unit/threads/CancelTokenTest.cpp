// SPDX-License-Identifier: GPL-3.0-or-later
// The stop flag of long work: a stop wakes every kind of waiter, each callback runs exactly once
// whichever thread stops and whenever it was registered, a removed callback never runs, and
// removing a callback that runs at that moment waits for it (except from inside it).
#include "platform/threads/CancelToken.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <memory>
#include <optional>
#include <vector>

using platform::threads::CancelToken;
using namespace std::chrono_literals;

namespace {

// Long enough that only a fault (a missed wake-up, a deadlock) reaches it on a loaded machine.
constexpr auto hang = 60s;

template <class T>
bool finished(std::future<T>& f)
{
    return f.wait_for(hang) == std::future_status::ready;
}

TEST(CancelToken, StopWakesEveryWaiter)
{
    CancelToken token;
    const auto farAway = std::chrono::steady_clock::now() + 24h;
    std::vector<std::future<bool>> waiters;
    for (int i = 0; i < 4; ++i) {
        waiters.push_back(std::async(std::launch::async, [&] {
            token.wait();
            return true;
        }));
        waiters.push_back(std::async(std::launch::async, [&] { return token.waitFor(24h); }));
        waiters.push_back(std::async(std::launch::async, [&] { return token.waitUntil(farAway); }));
    }
    EXPECT_FALSE(token.stopRequested());
    EXPECT_TRUE(token.requestStop());
    EXPECT_TRUE(token.stopRequested());
    for (std::future<bool>& w : waiters) {
        ASSERT_TRUE(finished(w));
        EXPECT_TRUE(w.get()) << "a waiter woke without seeing the stop";
    }
    EXPECT_TRUE(token.waitFor(0s)) << "a wait after the stop returns at once";
}

TEST(CancelToken, WaitWithoutStopEndsAtItsDeadline)
{
    CancelToken token;
    EXPECT_FALSE(token.waitFor(10ms));
    EXPECT_FALSE(token.waitUntil(std::chrono::steady_clock::now() - 1s));
    EXPECT_FALSE(token.stopRequested());
}

// Several threads stop at once: one of them wins and runs every callback, once each, in the order
// registered; a callback registered afterwards runs at once on the thread that registers it.
TEST(CancelToken, CallbacksRunExactlyOnceWhoeverStops)
{
    constexpr int callbacks = 50;
    constexpr int stoppers = 8;
    CancelToken token;
    std::array<std::atomic<int>, callbacks> runs{};
    std::vector<int> order;  // written by the one stopping thread only
    std::array<std::thread::id, callbacks> ranOn{};
    std::vector<CancelToken::Registration> registered;
    registered.reserve(callbacks);
    for (int i = 0; i < callbacks; ++i)
        registered.push_back(token.onStop([&, i] {
            ++runs[i];
            order.push_back(i);
            ranOn[i] = std::this_thread::get_id();
        }));

    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::vector<std::future<std::pair<bool, std::thread::id>>> stopping;
    stopping.reserve(stoppers);
    for (int i = 0; i < stoppers; ++i)
        stopping.push_back(std::async(std::launch::async, [&] {
            start.wait();
            return std::pair(token.requestStop(), std::this_thread::get_id());
        }));
    go.set_value();
    int winners = 0;
    std::thread::id winner;
    for (auto& s : stopping) {
        ASSERT_TRUE(finished(s));
        const auto [won, id] = s.get();
        if (won) {
            ++winners;
            winner = id;
        }
    }
    EXPECT_EQ(winners, 1);
    EXPECT_FALSE(token.requestStop());
    std::vector<int> expected;
    for (int i = 0; i < callbacks; ++i) {
        EXPECT_EQ(runs[i], 1) << "callback " << i;
        EXPECT_EQ(ranOn[i], winner) << "callback " << i << " ran on a thread that did not stop";
        expected.push_back(i);
    }
    EXPECT_EQ(order, expected);

    std::thread::id lateOn;
    CancelToken::Registration late = token.onStop([&] { lateOn = std::this_thread::get_id(); });
    EXPECT_EQ(lateOn, std::this_thread::get_id());
    registered.clear();  // removing callbacks that have run neither waits nor runs them again
    late.reset();
    for (int i = 0; i < callbacks; ++i)
        EXPECT_EQ(runs[i], 1);
}

TEST(CancelToken, RemovedCallbackNeverRuns)
{
    CancelToken token;
    int removedRuns = 0;
    int keptRuns = 0;
    {
        CancelToken::Registration removed = token.onStop([&] { ++removedRuns; });
        CancelToken::Registration moved = token.onStop([&] { ++removedRuns; });
        CancelToken::Registration kept = token.onStop([&] { ++keptRuns; });
        CancelToken::Registration taker = std::move(moved);  // the move keeps one registration
        removed.reset();
        taker = std::move(kept);  // replacing removes the callback it held
        token.requestStop();
    }
    EXPECT_EQ(removedRuns, 0);
    EXPECT_EQ(keptRuns, 1);
}

// Removing a callback while the stopping thread runs it returns only once it has returned, so
// what it uses may be released right after.
TEST(CancelToken, RemovingWaitsForARunningCallback)
{
    CancelToken token;
    std::atomic<bool> removing = false;
    std::atomic<bool> callbackDone = false;
    std::promise<void> entered;
    auto registration = std::make_unique<CancelToken::Registration>(token.onStop([&] {
        entered.set_value();
        while (!removing)
            std::this_thread::yield();
        for (int i = 0; i < 10000; ++i)  // gives a remover that does not wait its chance to return
            std::this_thread::yield();
        callbackDone = true;
    }));
    auto stopper = std::async(std::launch::async, [&] { token.requestStop(); });
    entered.get_future().wait();
    auto remover = std::async(std::launch::async, [&] {
        removing = true;
        registration.reset();
        return callbackDone.load();
    });
    ASSERT_TRUE(finished(remover));
    EXPECT_TRUE(remover.get()) << "the removal returned while its callback still ran";
    ASSERT_TRUE(finished(stopper));
}

TEST(CancelToken, CallbackMayRemoveItselfAndStopAgain)
{
    CancelToken token;
    std::optional<CancelToken::Registration> self;
    int runs = 0;
    self = token.onStop([&] {
        ++runs;
        EXPECT_FALSE(token.requestStop());
        self.reset();
    });
    auto stopper = std::async(std::launch::async, [&] { return token.requestStop(); });
    ASSERT_TRUE(finished(stopper)) << "a callback removing itself deadlocked";
    EXPECT_TRUE(stopper.get());
    EXPECT_EQ(runs, 1);
}

}  // namespace
