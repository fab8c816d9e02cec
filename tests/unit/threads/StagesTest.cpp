// SPDX-License-Identifier: GPL-3.0-or-later
// The primitives of work on stage threads: the ordered pool gives its jobs back in the order they
// were given whatever order its workers finish in, and a job whose work throws comes back as
// that exception in its turn; a stop ends every wait on a channel at once; the first stage that
// fails is the failure of the whole, whatever the others throw after it.
#include "platform/threads/CancelToken.h"
#include "platform/threads/Channel.h"
#include "platform/threads/OrderedPool.h"
#include "platform/threads/StageThreads.h"

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using platform::threads::CancelToken;
using platform::threads::Channel;
using platform::threads::OrderedPool;
using platform::threads::StageAborted;
using platform::threads::StageThreads;
using namespace std::chrono_literals;

namespace {

// Long enough that only a fault (a missed wake-up, a deadlock) reaches it on a loaded machine.
constexpr auto hang = 60s;

struct Worker {
    std::mt19937 random;
    int done = 0;
};

struct Job {
    int number = 0;
    int result = 0;
};

std::vector<std::unique_ptr<Worker>> workers(int count)
{
    std::vector<std::unique_ptr<Worker>> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(std::make_unique<Worker>(Worker{std::mt19937(static_cast<unsigned>(i) + 1), 0}));
    return list;
}

std::unique_ptr<Job> job(int number)
{
    auto made = std::make_unique<Job>();
    made->number = number;
    return made;
}

// Jobs given out as a copy gives them (a window at a time, taking back what is ready) come back
// in their order, each worked once, while each worker takes a random while over each job; jobs
// given as done keep their place without a worker.
TEST(OrderedPool, JobsComeBackInTheirOrderWhateverOrderTheWorkersFinishIn)
{
    constexpr int jobs = 400;
    std::vector<int> taken;
    {
        OrderedPool<Worker, Job> pool(workers(4), "test-pool", [](Worker& w, Job& j) {
            std::this_thread::sleep_for(std::chrono::microseconds(w.random() % 2000));
            j.result = j.number * 3;
            ++w.done;
        });
        const auto takeOne = [&] {
            std::unique_ptr<Job> back = pool.take();
            taken.push_back(back->number);
            EXPECT_EQ(back->result, back->number % 7 == 0 ? -1 : back->number * 3) << "job " << back->number;
        };
        for (int i = 0; i < jobs; ++i) {
            std::unique_ptr<Job> next = job(i);
            const bool done = i % 7 == 0;
            if (done)
                next->result = -1;
            pool.send(std::move(next), done);
            while (!pool.empty() && (pool.full() || pool.ready()))
                takeOne();
        }
        while (!pool.empty())
            takeOne();
        int worked = 0;
        for (Worker* w : pool.workers())
            worked += w->done;
        EXPECT_EQ(worked, jobs - (jobs + 6) / 7) << "every job not given as done is worked once";
    }
    ASSERT_EQ(taken.size(), static_cast<size_t>(jobs));
    for (int i = 0; i < jobs; ++i)
        ASSERT_EQ(taken[static_cast<size_t>(i)], i) << "taken out of order";
}

// A job whose work throws is taken back in its turn as that exception; the jobs after it and the
// pool go on as before.
TEST(OrderedPool, AThrowingJobComesBackAsItsExceptionInItsTurn)
{
    OrderedPool<Worker, Job> pool(workers(3), "test-pool", [](Worker&, Job& j) {
        if (j.number == 4)
            throw std::runtime_error("job four failed");
        j.result = j.number;
    });
    for (int i = 0; i < 6; ++i)
        pool.send(job(i));
    for (int i = 0; i < 6; ++i) {
        if (i == 4) {
            try {
                pool.take();
                ADD_FAILURE() << "the failed job came back without its exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "job four failed");
            }
            continue;
        }
        EXPECT_EQ(pool.take()->result, i);
    }
    EXPECT_TRUE(pool.empty());
    pool.send(job(9));
    EXPECT_EQ(pool.take()->result, 9) << "the pool works on after a failed job";
}

// Producers waiting for room and consumers waiting for items, with and without a time limit, all
// end at one stop, with StageAborted; a push or pop after the stop ends the same way at once.
TEST(Channel, AStopWakesEveryWaiterOnBothSides)
{
    CancelToken stop;
    Channel<int> full(1, 1, stop);
    Channel<int> empty(1, 1, stop);
    full.push(1);
    std::vector<std::future<bool>> waiters;
    const auto aborted = [](auto body) {
        try {
            body();
        } catch (const StageAborted&) {
            return true;
        }
        return false;
    };
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(std::async(std::launch::async, [&] { return aborted([&] { full.push(2); }); }));
        waiters.push_back(std::async(std::launch::async, [&] {
            return aborted([&] {
                int item = 0;
                empty.pop(item);
            });
        }));
        waiters.push_back(std::async(std::launch::async, [&] {
            return aborted([&] {
                int item = 0;
                empty.pop(item, std::chrono::duration_cast<std::chrono::milliseconds>(hang * 2));
            });
        }));
    }
    // None of them can have ended before the stop: the one queue is full, the other empty.
    for (std::future<bool>& w : waiters)
        EXPECT_EQ(w.wait_for(0s), std::future_status::timeout);
    stop.requestStop();
    for (std::future<bool>& w : waiters) {
        ASSERT_EQ(w.wait_for(hang), std::future_status::ready) << "a waiter slept through the stop";
        EXPECT_TRUE(w.get()) << "a waiter ended without StageAborted";
    }
    int item = 0;
    EXPECT_THROW(full.pop(item), StageAborted) << "items are let go of at the stop";
    EXPECT_THROW(empty.push(3, true), StageAborted);
}

// Items come out in their order; the queue closes when every producer has closed and its items
// are taken.
TEST(Channel, ClosesOnceEveryProducerIsDoneAndItsItemsAreTaken)
{
    CancelToken stop;
    Channel<int> channel(2, 2, stop);
    std::thread first([&] {
        for (int i = 0; i < 50; ++i)
            channel.push(i);
        channel.close();
    });
    std::thread second([&] {
        for (int i = 100; i < 150; ++i)
            channel.push(i);
        channel.close();
    });
    std::vector<int> low, high;
    int item = 0;
    while (channel.pop(item) == Channel<int>::Got::Item)
        (item < 100 ? low : high).push_back(item);
    first.join();
    second.join();
    ASSERT_EQ(low.size(), 50u);
    ASSERT_EQ(high.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(low[static_cast<size_t>(i)], i);
        EXPECT_EQ(high[static_cast<size_t>(i)], 100 + i);
    }
    EXPECT_EQ(channel.pop(item, 0ms), Channel<int>::Got::Closed);
}

// The first stage to fail is the failure of the whole: its exception is rethrown, the other
// stages are woken by the stop it raises, and what they throw afterwards does not replace it.
TEST(StageThreads, TheFirstFailureWinsAndStopsTheOtherStages)
{
    CancelToken stop;
    Channel<int> never(1, 1, stop);
    std::promise<void> waiting;
    {
        StageThreads stages(stop);
        for (int i = 0; i < 3; ++i)
            stages.start("test-waiter", [&, i] {
                try {
                    int item = 0;
                    if (i == 0)
                        waiting.set_value();
                    never.pop(item);
                } catch (const StageAborted&) {
                    throw std::runtime_error("a later failure " + std::to_string(i));
                }
            });
        stages.start("test-fails", [&] {
            waiting.get_future().wait();
            throw std::logic_error("the first failure");
        });
        stages.join();
        EXPECT_TRUE(stop.stopRequested());
        try {
            stages.rethrow();
            ADD_FAILURE() << "no failure rethrown";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "the first failure");
        } catch (const std::exception& e) {
            ADD_FAILURE() << "a later failure replaced the first: " << e.what();
        }
    }
}

// A stage that ends by the stop has no failure of its own; the destructor stops and waits for
// stages still running.
TEST(StageThreads, StagesEndedByTheStopLeaveNoFailureAndTheDestructorWaitsForThem)
{
    CancelToken stop;
    Channel<int> never(1, 1, stop);
    std::atomic<int> ended{0};
    {
        StageThreads stages(stop);
        for (int i = 0; i < 4; ++i)
            stages.start("test-waiter", [&] {
                struct Count {
                    std::atomic<int>& ended;
                    ~Count() { ++ended; }
                } count{ended};
                int item = 0;
                never.pop(item);
            });
    }
    EXPECT_EQ(ended.load(), 4);
    EXPECT_TRUE(stop.stopRequested());
}

}  // namespace
