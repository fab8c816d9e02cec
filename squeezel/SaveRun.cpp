// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/error/ErrorText.h"
#include "squeezel/SaveRun.h"

#include <QCoreApplication>

#include <pthread.h>

#include <exception>

namespace squeezel {

namespace avi = platform::avi;

SaveRun::SaveRun(AviState& state, const QString& target, QObject* parent) : QObject(parent), m_target(target)
{
    m_writer = std::thread([this, &state] {
        pthread_setname_np(pthread_self(), "save");
        write(state);
    });
}

SaveRun::~SaveRun()
{
    abandon();
    if (m_writer.joinable())
        m_writer.join();
}

void SaveRun::stop()
{
    m_token.requestStop();
}

void SaveRun::abandon()
{
    m_abandon = true;
    m_token.requestStop();
}

int16_t SaveRun::answer(int16_t percent)
{
    if (m_shown.exchange(percent) != percent)
        emit progressed(percent);  // queued: the window lives on another thread
    if (!m_token.stopRequested())
        return avi::saveGoOn;
    return m_abandon ? avi::saveAbandon : avi::saveStop;
}

void SaveRun::write(AviState& state)
{
    // What the writer leaves is handed over by `finished`, queued after every progress signal;
    // the window reads it only then, and joins the thread, which is ending by that time.
    try {
        m_summary = state.WriteCompressed(m_target, [this](int16_t percent) { return answer(percent); });
        m_written = true;
    } catch (const std::exception& e) {
        m_failure = platform::errorText(e);
    } catch (...) {
        m_failure = QCoreApplication::translate("platform::Error", "Unexpected error");
    }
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
