// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts a copy on several threads is built of: bounded queues between its stages and the
// stage threads themselves, which end together when one fails or the copy is abandoned.
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::avi {

// Thrown inside a stage whose queue was aborted: the stage ends without an error of its own.
struct StageAborted {};

// A first-in first-out queue of at most `capacity` items between stages. It closes when each of
// its producers has said it is done and its items are taken; an abort ends every wait at once.
template <class T>
class Channel {
public:
    enum class Got { Item, Closed, Timeout };

    explicit Channel(size_t capacity, int producers = 1)
        : m_capacity(capacity > 0 ? capacity : 1), m_producers(producers)
    {
    }

    // Waits for room (unless `always`); throws StageAborted once the copy is aborted.
    void push(T item, bool always = false)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return m_aborted || always || m_items.size() < m_capacity; });
        if (m_aborted)
            throw StageAborted{};
        m_items.push_back(std::move(item));
        m_ready.notify_one();
    }

    // The next item, waiting at most `wait`; throws StageAborted once the copy is aborted.
    Got pop(T& item, std::chrono::milliseconds wait = std::chrono::milliseconds::max())
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const auto ready = [&] { return m_aborted || !m_items.empty() || m_producers <= 0; };
        if (wait == std::chrono::milliseconds::max())
            m_ready.wait(lock, ready);
        else if (!m_ready.wait_for(lock, wait, ready))
            return Got::Timeout;
        if (m_aborted)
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

    void abort()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aborted = true;
        m_items.clear();
        m_ready.notify_all();
        m_room.notify_all();
    }

private:
    const size_t m_capacity;
    int m_producers;
    bool m_aborted = false;
    std::deque<T> m_items;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
};

// The threads of a copy's stages. The first stage that fails keeps its exception and aborts the
// rest through `abortAll`; the destructor aborts and waits for them, so no stage outlives what it
// works on.
class StageThreads {
public:
    explicit StageThreads(std::function<void()> abortAll) : m_abortAll(std::move(abortAll)) {}
    ~StageThreads()
    {
        abort();
        join();
    }
    StageThreads(const StageThreads&) = delete;
    StageThreads& operator=(const StageThreads&) = delete;

    // `name` (at most 15 characters) names the thread for debuggers and profilers.
    void start(const char* name, std::function<void()> body)
    {
        m_threads.emplace_back([this, name, body = std::move(body)] {
            pthread_setname_np(pthread_self(), name);
            try {
                body();
            } catch (const StageAborted&) {
            } catch (...) {
                failed(std::current_exception());
            }
        });
    }

    // Records `error` as the copy's failure unless one came first, and aborts every stage.
    void failed(std::exception_ptr error)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = std::move(error);
        }
        abort();
    }

    void abort()
    {
        std::call_once(m_aborted, [this] { m_abortAll(); });
    }

    void join()
    {
        for (std::thread& t : m_threads)
            if (t.joinable())
                t.join();
    }

    // After join(): rethrows the first stage's failure, if any.
    void rethrow()
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    std::function<void()> m_abortAll;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::exception_ptr m_error;
    std::once_flag m_aborted;
};

}  // namespace platform::avi
