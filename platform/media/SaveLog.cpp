// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/SaveLog.h"

#include "platform/log/Log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstring>
#include <mutex>

namespace platform::avi {

using platform::log::lcSave;

namespace {

// A single process-wide callback receives FFmpeg's messages and sorts them by the state of the
// thread they arrive on. With a quiet object alive there, errors are only counted in it; otherwise
// the text goes to the logging category. This pointer holds the thread's innermost quiet object,
// and each one puts its predecessor back, so they must end in reverse order on the thread that
// made them.
thread_local QuietFfmpegLog* t_quiet = nullptr;

}  // namespace

void countQuietError();

namespace {

void toCategory(void* object, int level, const char* format, va_list args)
{
    if (level > AV_LOG_DEBUG)
        return;  // FFmpeg's trace: too much even for debugging the copy
    if (t_quiet) {
        if (level <= AV_LOG_ERROR)
            countQuietError();
        return;
    }
    const bool error = level <= AV_LOG_ERROR;
    // Asked before formatting, so a message nobody will see costs no formatting.
    if (error ? !lcSave().isWarningEnabled() : !lcSave().isDebugEnabled())
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line2(object, level, format, args, line, sizeof line, &prefix);
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r'))
        line[--length] = '\0';
    if (length == 0)
        return;
    if (error)
        qCWarning(lcSave, "%s", line);
    else
        qCDebug(lcSave, "%s", line);
}

}  // namespace

void countQuietError()
{
    if (t_quiet)
        ++t_quiet->m_errors;
}

void routeFfmpegLog()
{
    static std::once_flag routed;
    std::call_once(routed, [] { av_log_set_callback(toCategory); });
}

QuietFfmpegLog::QuietFfmpegLog() : m_outer(t_quiet)
{
    routeFfmpegLog();
    t_quiet = this;
}

QuietFfmpegLog::~QuietFfmpegLog()
{
    t_quiet = m_outer;
}

}  // namespace platform::avi
