// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Workers on threads of their own to which jobs are dealt out in turn, the jobs taken back in the
// order they were given, each once its worker is done with it, with at most two jobs per worker
// given out. The pools of decoders and of picture converters are built on it.
#include <exception>
#include <pthread.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::threads {

template <class Worker, class Job>
class OrderedPool {
public:
    using Work = std::function<void(Worker&, Job&)>;

    // Starts a thread named `name` (at most 15 characters) for each of `workers`; `work` runs
    // there, once for each job given to that worker; what it throws is rethrown by take().
    OrderedPool(std::vector<std::unique_ptr<Worker>> workers, const char* name, Work work) : m_work(std::move(work))
    {
        m_window = workers.size() * 2;
        try {
            for (std::unique_ptr<Worker>& w : workers) {
                auto slot = std::make_unique<Slot>();
                slot->worker = std::move(w);
                Slot* s = slot.get();
                m_slots.push_back(std::move(slot));
                s->thread = std::thread([this, s, name] {
                    pthread_setname_np(pthread_self(), name);
                    run(*s);
                });
            }
        } catch (...) {
            close();
            throw;
        }
    }
    ~OrderedPool() { close(); }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // Gives `job` to the next worker in turn; a job that is `done` already only keeps its place.
    void send(std::unique_ptr<Job> job, bool done = false)
    {
        auto entry = std::make_unique<Entry>();
        entry->job = std::move(job);
        entry->done = done;
        Entry* given = entry.get();
        std::lock_guard<std::mutex> lock(m_mutex);
        // Owned by the list before a worker can see it; taken out again if the worker's queue
        // cannot take it, so no worker is left holding a job that is gone.
        m_entries.push_back(std::move(entry));
        if (!done) {
            Slot& slot = *m_slots[m_next];
            try {
                slot.queue.push_back(given);
            } catch (...) {
                m_entries.pop_back();
                throw;
            }
            m_next = (m_next + 1) % m_slots.size();
            slot.work.notify_one();
        }
    }

    bool empty() const { return m_entries.empty(); }
    bool full() const { return m_entries.size() >= m_window; }  // a whole window is given out
    bool ready() const                                          // the oldest job is done
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_entries.empty() && m_entries.front()->done;
    }

    // The oldest job, waiting until it is done; not when empty(). Rethrows what its work threw
    // (the job is gone then).
    std::unique_ptr<Job> take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return m_entries.front()->done; });
        std::unique_ptr<Job> job = std::move(m_entries.front()->job);
        const std::exception_ptr error = m_entries.front()->error;
        m_entries.pop_front();
        lock.unlock();
        if (error)
            std::rethrow_exception(error);
        return job;
    }

    // The workers, for what they still hold once every job has been taken back (they are idle).
    std::vector<Worker*> workers()
    {
        std::vector<Worker*> list;
        for (auto& slot : m_slots)
            list.push_back(slot->worker.get());
        return list;
    }

private:
    struct Entry {
        std::unique_ptr<Job> job;
        std::exception_ptr error;  // what the work threw
        bool done = false;
    };
    struct Slot {
        std::unique_ptr<Worker> worker;
        std::deque<Entry*> queue;
        std::condition_variable work;  // a job for this worker, or closing
        std::thread thread;
    };

    void run(Slot& slot)
    {
        while (true) {
            Entry* entry = nullptr;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                slot.work.wait(lock, [&] { return m_closing || !slot.queue.empty(); });
                if (m_closing)
                    return;
                entry = slot.queue.front();
                slot.queue.pop_front();
            }
            std::exception_ptr error;
            try {
                m_work(*slot.worker, *entry->job);
            } catch (...) {
                error = std::current_exception();
            }
            bool oldest = false;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                entry->error = std::move(error);
                entry->done = true;
                oldest = m_entries.front().get() == entry;
            }
            // Only the oldest job lets the taker go on.
            if (oldest)
                m_done.notify_one();
        }
    }

    void close()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        for (auto& slot : m_slots)
            slot->work.notify_one();
        for (auto& slot : m_slots)
            if (slot->thread.joinable())
                slot->thread.join();
    }

    Work m_work;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::deque<std::unique_ptr<Entry>> m_entries;  // given out, oldest first
    size_t m_next = 0;
    size_t m_window = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_closing = false;
};

}  // namespace platform::threads
