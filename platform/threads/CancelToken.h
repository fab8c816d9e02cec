// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way a piece of long work is stopped: a flag any thread may raise once, that work polls
// between steps, waits on instead of sleeping, and hooks callbacks onto (to wake a queue's waiters
// or end a child process) that run once, when the flag is raised.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform::threads {

class CancelToken {
public:
    // Keeps a callback registered while it lives; its destructor removes the callback, waiting
    // for it to return if another thread is running it at that moment, so nothing the callback
    // uses is released under it. Destroying it inside its own callback does not wait.
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept : m_token(std::exchange(other.m_token, nullptr)), m_id(other.m_id)
        {
        }
        Registration& operator=(Registration&& other) noexcept
        {
            if (this != &other) {
                reset();
                m_token = std::exchange(other.m_token, nullptr);
                m_id = other.m_id;
            }
            return *this;
        }
        ~Registration() { reset(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        // Removes the callback now (the destructor's work, done early).
        void reset()
        {
            if (m_token)
                std::exchange(m_token, nullptr)->remove(m_id);
        }

    private:
        friend class CancelToken;
        Registration(CancelToken* token, uint64_t id) : m_token(token), m_id(id) {}
        CancelToken* m_token = nullptr;
        uint64_t m_id = 0;
    };

    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Raises the flag, wakes every waiter and runs the registered callbacks, in the order they
    // were registered, on this thread. Only the first call does so (and returns true); a later
    // one, from whatever thread, returns false at once, possibly while the first still runs the
    // callbacks. A callback that throws ends the program.
    bool requestStop() noexcept
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopped.load(std::memory_order_relaxed))
            return false;
        m_stopped.store(true, std::memory_order_release);
        m_stopper = std::this_thread::get_id();
        m_changed.notify_all();
        while (!m_callbacks.empty()) {
            const auto first = m_callbacks.begin();
            m_running = first->first;
            std::function<void()> callback = std::move(first->second);
            m_callbacks.erase(first);
            lock.unlock();
            callback();
            lock.lock();
            m_running = 0;
            m_changed.notify_all();
        }
        return true;
    }

    bool stopRequested() const noexcept { return m_stopped.load(std::memory_order_acquire); }

    // Waits until the flag is raised.
    void wait() const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return stopRequested(); });
    }

    // Waits until the flag is raised or `deadline` passes; true when it was raised. Work that
    // pauses between steps waits here instead of sleeping, so a stop ends the pause at once.
    template <class Clock, class Duration>
    bool waitUntil(const std::chrono::time_point<Clock, Duration>& deadline) const
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_until(lock, deadline, [&] { return stopRequested(); });
    }

    template <class Rep, class Period>
    bool waitFor(const std::chrono::duration<Rep, Period>& time) const
    {
        return waitUntil(std::chrono::steady_clock::now() + time);
    }

    // Registers `callback` to run once when the flag is raised, on the thread that raises it; when
    // it is raised already, runs `callback` here at once. A callback must not throw, and must not
    // take a lock that a thread raising the flag may hold while it does so.
    [[nodiscard]] Registration onStop(std::function<void()> callback)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopped.load(std::memory_order_relaxed)) {
                const uint64_t id = ++m_lastId;
                m_callbacks.emplace(id, std::move(callback));
                return Registration(this, id);
            }
        }
        callback();
        return {};
    }

private:
    void remove(uint64_t id)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_callbacks.erase(id) > 0 || std::this_thread::get_id() == m_stopper)
            return;
        m_changed.wait(lock, [&] { return m_running != id; });
    }

    std::atomic<bool> m_stopped{false};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;  // the flag raised, or a callback returned
    std::map<uint64_t, std::function<void()>> m_callbacks;
    uint64_t m_lastId = 0;
    uint64_t m_running = 0;  // the callback the stopping thread runs now, 0 when none
    std::thread::id m_stopper;
};

}  // namespace platform::threads
