// SPDX-License-Identifier: GPL-3.0-or-later
// FFmpeg's log goes into the saving area's logging category: its errors are shown there, its
// lesser messages only when the category's debug output is enabled, and work that keeps FFmpeg
// quiet while it tries things keeps only its own thread quiet, counting its errors, while another
// thread's errors still reach the log.
#include "platform/media/SaveLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::mutex g_mutex;
std::vector<std::string> g_messages;  // "category: text"

void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
}

bool logged(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const std::string& m : g_messages)
        if (m == entry)
            return true;
    return false;
}

}  // namespace

TEST(SaveLog, FfmpegsErrorsGoToTheSaveCategoryAndQuietWorkKeepsOnlyItsOwnThreadQuiet)
{
    platform::avi::routeFfmpegLog();
    const QtMessageHandler before = qInstallMessageHandler(collect);
    av_log(nullptr, AV_LOG_ERROR, "an error\n");
    av_log(nullptr, AV_LOG_WARNING, "a warning\n");
    int counted = -1;
    {
        platform::avi::QuietFfmpegLog quiet;
        av_log(nullptr, AV_LOG_ERROR, "a trial's complaint\n");
        std::thread([] { av_log(nullptr, AV_LOG_ERROR, "another thread's error\n"); }).join();
        counted = quiet.errors();
    }
    av_log(nullptr, AV_LOG_ERROR, "after the trial\n");
    qInstallMessageHandler(before);
    EXPECT_TRUE(logged("squeezel.save: an error"));
    EXPECT_FALSE(logged("squeezel.save: a warning")) << "lesser messages are debug output, off by default";
    EXPECT_FALSE(logged("squeezel.save: a trial's complaint"));
    EXPECT_EQ(counted, 1) << "the trial counts its own thread's errors only";
    EXPECT_TRUE(logged("squeezel.save: another thread's error")) << "a trial silenced another thread";
    EXPECT_TRUE(logged("squeezel.save: after the trial")) << "the log stays routed after a trial";
}
