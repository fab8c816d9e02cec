// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads of the stages of long work, which end together when one fails or the work is
// stopped: the first stage that fails keeps its exception and raises the work's stop flag.
#include "platform/threads/CancelToken.h"
#include "platform/threads/Channel.h"

#include <pthread.h>

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::threads {

// The destructor raises the stop flag and waits for every stage, so no stage outlives what it
// works on.
class StageThreads {
public:
    explicit StageThreads(CancelToken& stop) : m_stop(stop) {}
    ~StageThreads()
    {
        m_stop.requestStop();
        join();
    }
    StageThreads(const StageThreads&) = delete;
    StageThreads& operator=(const StageThreads&) = delete;

    // `name` (at most 15 characters) names the thread for debuggers and profilers. A stage that
    // ends by StageAborted ends without an error of its own.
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

    // Records `error` as the work's failure unless one came first, and raises the stop flag.
    void failed(std::exception_ptr error)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_error)
                m_error = std::move(error);
        }
        m_stop.requestStop();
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
    CancelToken& m_stop;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::exception_ptr m_error;
};

}  // namespace platform::threads
