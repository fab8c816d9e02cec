// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One save of Squeezel's window, written on a thread of its own: the percentage done reaches the
// window as a queued signal, Cancel (stop) and a close of the window (abandon) reach the writer
// through one stop flag, and `finished` says, on the window's thread, that the writer returned.
#include "squeezel/AviState.h"
#include "platform/threads/CancelToken.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>

namespace squeezel {

class SaveRun : public QObject {
    Q_OBJECT
public:
    // Starts writing `state`'s streams into `target`. The streams and their settings must not
    // change until `finished`; the run does not outlive `state`.
    SaveRun(AviState& state, const QString& target, QObject* parent = nullptr);
    // Abandons the copy if it still runs and waits for the writer to return.
    ~SaveRun() override;
    SaveRun(const SaveRun&) = delete;
    SaveRun& operator=(const SaveRun&) = delete;

    // The user's Cancel: the writer stops and keeps what was written.
    void stop();
    // The window is closing: the writer throws the copy away and leaves the target as it was.
    void abandon();
    bool abandoning() const { return m_abandon; }
    const QString& target() const { return m_target; }

    // After `finished`: whether the copy was written (else `failure` says why), and how it ended.
    bool written() const { return m_written; }
    const platform::avi::SaveSummary& summary() const { return m_summary; }
    const QString& failure() const { return m_failure; }

signals:
    // The percentage done, each new value once.
    void progressed(int percent);
    // The writer returned; emitted once, on the thread the run was made on.
    void finished();

private:
    void write(AviState& state);
    int16_t answer(int16_t percent);

    const QString m_target;
    platform::threads::CancelToken m_token;
    std::atomic<bool> m_abandon = false;  // set before the stop when the stop abandons the copy
    std::atomic<int> m_shown = -1;        // the last percentage signalled
    bool m_written = false;
    platform::avi::SaveSummary m_summary;
    QString m_failure;
    std::thread m_writer;
};

}  // namespace squeezel
