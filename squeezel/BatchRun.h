// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A queue of movies written one after the other with the same settings, on a thread of its own:
// each copy is written beside its source (or into a chosen folder) under a name that replaces no
// file, the settings chosen for the first movie applied to every one (a sound copied stays each
// movie's own). Each file's progress and result reach the window by queued signals; Cancel stops
// the current copy (keeping what was written, as a single save does) and the rest; destroying the
// run abandons the current copy and waits for the writer.
#include "platform/media/AviTypes.h"
#include "platform/media/CopyEdits.h"
#include "platform/threads/CancelToken.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>
#include <vector>

namespace squeezel {

struct BatchSettings {
    QString extension = QStringLiteral("avi");  // the container's, for the copies' names
    QString folder;                             // empty: each copy beside its source
    bool hasVideo = false;
    bool hasAudio = false;
    platform::avi::CompressOptions video;
    platform::avi::CompressOptions audio;
    bool copySound = true;           // the sound is copied as each movie has it
    int soundTrack = 0;              // which sound stream of each movie, from 0 (the first where it has fewer)
    platform::avi::CopyEdits edits;  // the cut and the pictures' size, crop and deinterlacing
};

class BatchRun : public QObject {
    Q_OBJECT
public:
    enum class Result { Written, Stopped, Failed, NotStarted };
    Q_ENUM(Result)

    BatchRun(QStringList files, BatchSettings settings, QObject* parent = nullptr);
    ~BatchRun() override;
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    // Cancel: the current copy stops and keeps what was written; the rest are not started.
    void stop();
    const QStringList& files() const { return m_files; }

signals:
    // File `index` is being written into `target`.
    void started(int index, const QString& target);
    void progressed(int index, int percent);
    // File `index` ended: written (or stopped) into `target`, or failed for `reason`.
    void ended(int index, squeezel::BatchRun::Result result, const QString& target, const QString& reason);
    // Every file has ended; emitted once, on the thread the run was made on, after the writer
    // returned.
    void finished();

private:
    void writeAll();
    Result writeOne(int index, QString& target, QString& reason);

    const QStringList m_files;
    const BatchSettings m_settings;
    platform::threads::CancelToken m_token;
    std::atomic<bool> m_abandon = false;
    std::thread m_writer;
};

}  // namespace squeezel
