// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/BatchRun.h"

#include "squeezel/ConvertCommand.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <pthread.h>

#include <exception>

namespace squeezel {

namespace avi = platform::avi;

BatchRun::BatchRun(QStringList files, BatchSettings settings, QObject* parent)
    : QObject(parent), m_files(std::move(files)), m_settings(std::move(settings))
{
    // The thread uses the other members at once, so it is started in the body, when all of them
    // have been constructed.
    m_writer = std::thread([this] {
        pthread_setname_np(pthread_self(), "batch");
        writeAll();
    });
}

BatchRun::~BatchRun()
{
    // The flag must be set before the stop is requested: the progress callback looks at the token
    // first, and in the other order it could end the copy as a stop that keeps the partial file.
    // The join then keeps the members alive until the writer has returned.
    m_abandon = true;
    m_token.requestStop();
    if (m_writer.joinable())
        m_writer.join();
}

void BatchRun::stop()
{
    m_token.requestStop();
}

BatchRun::Result BatchRun::writeOne(int index, QString& target, QString& reason)
{
    const QString& file = m_files.at(index);
    try {
        const avi::SourceFile source = avi::openSource(file.toLocal8Bit().toStdString());
        avi::PSourceStream video = m_settings.hasVideo ? source.stream(avi::streamtypeVIDEO) : nullptr;
        avi::PSourceStream audio;
        if (m_settings.hasAudio) {
            audio = source.stream(avi::streamtypeAUDIO, m_settings.soundTrack);
            // A movie with fewer sound streams than the chosen number falls back to its first one.
            if (!audio)
                audio = source.stream(avi::streamtypeAUDIO);
        }
        if (!video && !audio) {
            reason = QCoreApplication::translate("squeezel::BatchRun", "It has none of the streams to write.");
            return Result::Failed;
        }
        // Each movie works on its own copies, so the sound format put in below for one does not
        // carry over to the next.
        avi::CompressOptions videoRecord = m_settings.video;
        avi::CompressOptions audioRecord = m_settings.audio;
        if (audio && m_settings.copySound)
            audioRecord.lpFormat = audio->format();
        avi::PSourceStream streams[2];
        avi::CompressOptions* options[2] = {};
        int count = 0;
        if (video) {
            streams[count] = video;
            options[count++] = &videoRecord;
        }
        if (audio) {
            streams[count] = audio;
            options[count++] = &audioRecord;
        }
        const QString folder = m_settings.folder.isEmpty() ? QFileInfo(file).absolutePath() : m_settings.folder;
        target = freeCopyName(folder, file, m_settings.extension);
        emit started(index, target);
        // Starting at -1 lets 0% through as the first report; after that a repeated percentage
        // emits nothing.
        int shown = -1;
        const QByteArray name = target.toLocal8Bit();
        const avi::SaveSummary summary = avi::AVISaveV(
            name.constData(), nullptr,
            [&](int16_t percent) -> int16_t {
                if (percent != shown) {
                    shown = percent;
                    emit progressed(index, percent);
                }
                if (!m_token.stopRequested())
                    return avi::saveGoOn;
                return m_abandon ? avi::saveAbandon : avi::saveStop;
            },
            count, streams, options, m_settings.edits);
        // An abandoned copy is reported as NotStarted, like the files that were never reached.
        if (summary.outcome == avi::SaveOutcome::Abandoned)
            return Result::NotStarted;
        return summary.outcome == avi::SaveOutcome::Stopped ? Result::Stopped : Result::Written;
    } catch (const std::exception& e) {
        // An exception that left the thread's function would end the program, so it becomes this
        // file's reason and the queue goes on.
        reason = QString::fromLocal8Bit(e.what());
        return Result::Failed;
    }
}

void BatchRun::writeAll()
{
    for (int i = 0; i < m_files.size(); ++i) {
        QString target, reason;
        // Files left after a stop still get their ended signal: with five files and a stop during
        // the second, the results are Written, Stopped and three times NotStarted.
        const Result result = m_token.stopRequested() ? Result::NotStarted : writeOne(i, target, reason);
        emit ended(i, result, target, reason);
    }
    // A thread cannot join itself, so the join is queued to the thread this object lives in, and
    // finished follows it. If the object is destroyed first, Qt drops the queued call and the
    // destructor does the join.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_writer.joinable())
                m_writer.join();
            emit finished();
        },
        Qt::QueuedConnection);
}

}  // namespace squeezel
