// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A bounded first-in first-out queue between the stages of long work, whose waits end at once
// when the work's stop flag is raised.
#include "platform/threads/CancelToken.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

namespace platform::threads {

// Thrown inside a stage whose work was stopped: the stage ends without an error of its own.
struct StageAborted {};

// A queue of at most `capacity` items. It closes when each of its producers has said it is done
// and its items are taken; once `stop` is raised every wait ends and its items are let go of.
template <class T>
class Channel {
public:
    enum class Got { Item, Closed, Timeout };

    Channel(size_t capacity, int producers, CancelToken& stop)
        : m_capacity(capacity > 0 ? capacity : 1), m_producers(producers), m_stop(stop),
          m_onStop(stop.onStop([this] { stopped(); }))
    {
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Waits for room (unless `always`); throws StageAborted once the work is stopped.
    void push(T item, bool always = false)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return m_stop.stopRequested() || always || m_items.size() < m_capacity; });
        if (m_stop.stopRequested())
            throw StageAborted{};
        m_items.push_back(std::move(item));
        m_ready.notify_one();
    }

    // The next item, waiting at most `wait`; throws StageAborted once the work is stopped.
    Got pop(T& item, std::chrono::milliseconds wait = std::chrono::milliseconds::max())
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto ready = [&] { return m_stop.stopRequested() || !m_items.empty() || m_producers <= 0; };
        if (wait == std::chrono::milliseconds::max())
            m_ready.wait(lock, ready);
        else if (!m_ready.wait_for(lock, wait, ready))
            return Got::Timeout;
        if (m_stop.stopRequested())
            throw StageAborted{};
        if (m_items.empty())
            return Got::Closed;
        item = std::move(m_items.front());
        m_items.pop_front();
        m_room.notify_one();
        return Got::Item;
    }

    // One producer has no more items.
    void close()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_producers;
        m_ready.notify_all();
    }

private:
    void stopped()
    {
        std::deque<T> dropped;
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_items);
        m_ready.notify_all();
        m_room.notify_all();
    }

    const size_t m_capacity;
    int m_producers;
    CancelToken& m_stop;
    std::deque<T> m_items;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    CancelToken::Registration m_onStop;  // last: removed before the rest goes
};

}  // namespace platform::threads
