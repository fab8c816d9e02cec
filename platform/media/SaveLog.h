// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FFmpeg's log, routed into the saving area's logging category (squeezel.save, platform::log::lcSave)
// instead of the process's standard error
// at a level set for the whole process: FFmpeg's errors are warnings of
// the category (shown by default), the rest its information and debug messages (shown when the
// category is enabled, QT_LOGGING_RULES="squeezel.save.debug=true"). Work that tries things that
// may fail on purpose counts FFmpeg's complaints on its own thread instead of showing them.
namespace platform::avi {

// Sends FFmpeg's log into lcSave from now on; once per process, from any thread.
void routeFfmpegLog();

// While it lives, FFmpeg's messages on this thread are not shown; its errors are counted.
class QuietFfmpegLog {
public:
    QuietFfmpegLog();
    ~QuietFfmpegLog();
    QuietFfmpegLog(const QuietFfmpegLog&) = delete;
    QuietFfmpegLog& operator=(const QuietFfmpegLog&) = delete;

    int errors() const { return m_errors; }
    void clear() { m_errors = 0; }

private:
    friend void countQuietError();
    QuietFfmpegLog* m_outer;
    int m_errors = 0;
};

}  // namespace platform::avi
