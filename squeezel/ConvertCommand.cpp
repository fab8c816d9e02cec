// SPDX-License-Identifier: GPL-3.0-or-later
#include "squeezel/ConvertCommand.h"

#include "platform/error/Error.h"
#include "platform/media/AviOptions.h"
#include "platform/media/AviSave.h"
#include "platform/media/AviSource.h"
#include "platform/media/Presets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <exception>

#include <unistd.h>

namespace squeezel {

using namespace platform::avi;

namespace {

// The lookup happens at run time, so each caller marks its literal with QT_TRANSLATE_NOOP in this
// same context; a literal without the mark would not be collected for translation.
QString text(const char* source)
{
    return QCoreApplication::translate("squeezel::ConvertCommand", source);
}

void say(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Progress text has no newline, so without the flush it could sit in the buffer. On standard
    // output the flush hands over each finished path at once, even into a pipe.
    std::fflush(stream);
}

QString extensionOf(const std::string& container)
{
    for (const SaveContainer& c : saveContainers())
        if (c.muxer == container)
            return QString::fromStdString(c.extension);
    // A container missing from the list still gets a usable name ending.
    return QStringLiteral("mkv");
}

// One file: its copy written, or why not on standard error.
bool convertOne(const Preset& preset, const QString& file, const ConvertRequest& request)
{
    const QString name = QFileInfo(file).fileName();
    try {
        const SourceFile source = openSource(file.toLocal8Bit().toStdString());
        const PSourceStream video = source.stream(streamtypeVIDEO);
        // Tracks are counted from 1 in the request and from 0 in the source, so track 2 asks for
        // index 1.
        const PSourceStream audio = source.stream(streamtypeAUDIO, request.audioTrack - 1);
        // A missing track is an error only when a later one was asked for; with track 1 a silent
        // movie goes on with its pictures alone.
        if (request.audioTrack > 1 && !audio) {
            say(stderr, text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand", "squeezel: %1 has no sound stream %2.\n"))
                            .arg(file)
                            .arg(request.audioTrack));
            return false;
        }
        if (!video && !audio) {
            say(stderr,
                text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand", "squeezel: %1 has neither pictures nor sound.\n"))
                    .arg(file));
            return false;
        }
        CompressOptions videoRecord, audioRecord;
        applyPreset(preset, video, &videoRecord, audio, &audioRecord);
        QString target = request.output;
        // Without a given output the name is chosen so that it is free. A given output is taken
        // literally, so an existing file there ends the conversion before anything is written.
        if (target.isEmpty()) {
            const QString folder = request.outputDir.isEmpty() ? QFileInfo(file).absolutePath() : request.outputDir;
            target = freeCopyName(folder, file, extensionOf(presetContainer(preset, file.toStdString())));
        } else if (QFileInfo::exists(target)) {
            say(stderr, text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand",
                                               "squeezel: %1 already exists; it is not replaced.\n"))
                            .arg(target));
            return false;
        }
        PSourceStream streams[2];
        CompressOptions* options[2] = {};
        int count = 0;
        if (video) {
            streams[count] = video;
            options[count++] = &videoRecord;
        }
        if (audio) {
            streams[count] = audio;
            options[count++] = &audioRecord;
        }
        // The progress line, on a terminal only: renewed in place, ended by the result.
        const bool terminal = ::isatty(STDERR_FILENO) == 1;
        int shown = -1;
        const SaveCallback progress = [&](int16_t percent) -> int16_t {
            // With standard error sent to a file or a pipe, no carriage returns or percentages are
            // written, and on a terminal only a changed percentage redraws the line.
            if (terminal && percent != shown) {
                shown = percent;
                say(stderr, QStringLiteral("\r%1: %2%").arg(name).arg(percent));
            }
            return saveGoOn;
        };
        CopyEdits edits = request.edits;
        // The preset's height limit applies only when the request sets neither side and the video
        // record has a nonzero fccHandler. A request with width 640 and height 0 therefore goes
        // without the limit.
        if (edits.width == 0 && edits.height == 0 && video && videoRecord.fccHandler != 0)
            edits.maxHeight = preset.maxHeight;
        const QByteArray targetBytes = target.toLocal8Bit();
        const SaveSummary summary = AVISaveV(targetBytes.constData(), nullptr, progress, count, streams, options,
                                             edits);
        // Returns to the line's start and erases it, so the leftover percentage does not run into
        // the next message.
        if (terminal)
            say(stderr, QStringLiteral("\r\033[K"));
        // Packets left out are reported but do not count as a failure; the file still returns
        // true.
        if (summary.skippedPackets > 0)
            say(stderr, text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand",
                                               "squeezel: %1 packets of %2 could not be decoded and were left out.\n"))
                            .arg(summary.skippedPackets)
                            .arg(file));
        // Standard output carries nothing but the finished copies' paths, one to a line, so a
        // script can read them while messages go to standard error.
        say(stdout, target + QLatin1Char('\n'));
        return true;
    } catch (const std::exception& e) {
        // The terminal is asked again because the variable above belongs to the try block, and the
        // exception may have come before it was set.
        if (::isatty(STDERR_FILENO) == 1)
            say(stderr, QStringLiteral("\r\033[K"));
        // Both values go in through one arg call, so a "%2" inside the file's name is not taken
        // for a placeholder.
        say(stderr, QStringLiteral("squeezel: %1: %2\n").arg(file, QString::fromLocal8Bit(e.what())));
        return false;
    }
}

}  // namespace

// Reads seconds, minutes:seconds or hours:minutes:seconds, multiplying by 60 at each colon. For
// "1:02:03.5" the sum goes 1, then 62, then 3723.5.
std::optional<double> parseTime(const QString& text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.isEmpty() || parts.size() > 3)
        return std::nullopt;
    double seconds = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool number = false;
        const double value = parts[i].toDouble(&number);
        const bool last = i + 1 == parts.size();
        // Only the last part may have a fraction, and each part after the first must be below 60.
        // The first has no such limit: "90:00" gives 5400, while "1:75" is refused. Empty text
        // gives one empty part, which is no number and is refused here.
        if (!number || value < 0 || (!last && value != static_cast<double>(static_cast<long long>(value))) ||
            (i > 0 && value >= 60))
            return std::nullopt;
        seconds = seconds * 60 + value;
    }
    return seconds;
}

bool parseScale(const QString& text, int& width, int& height)
{
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
        return false;
    // Collected in locals so that the caller's width and height stay untouched when the text is
    // refused.
    int sides[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (parts[i].isEmpty())
            continue;
        bool number = false;
        sides[i] = parts[i].toInt(&number);
        if (!number || sides[i] < -1 || sides[i] > 16384)
            return false;
        // An empty side, 0 and -1 all end as 0, a side left open: "1280:" gives 1280 and 0, and
        // "-1:720" gives 0 and 720. At least one side must be set, so ":" and "-1:-1" are refused
        // below.
        sides[i] = std::max(sides[i], 0);
    }
    if (sides[0] == 0 && sides[1] == 0)
        return false;
    width = sides[0];
    height = sides[1];
    return true;
}

QString freeCopyName(const QString& folder, const QString& source, const QString& extension)
{
    // Only the last suffix is cut off, so "trip.part1.mov" keeps "trip.part1" as its base.
    const QString base = QFileInfo(source).completeBaseName();
    const QDir dir(folder);
    QString name = dir.absoluteFilePath(base + QLatin1Char('.') + extension);
    // Numbering starts at 2: with "clip.avi" taken, the next tries are "clip 2.avi" and "clip
    // 3.avi". The source's own path counts as taken whether or not the file exists.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name) == QFileInfo(source); ++n)
        name = dir.absoluteFilePath(base + QLatin1Char(' ') + QString::number(n) + QLatin1Char('.') + extension);
    return name;
}

int listPresets()
{
    QString text;
    for (const Preset& p : allPresets())
        text += QString::fromStdString(presetTitle(p)) + QLatin1Char('\n');
    errno = 0;
    const bool put = std::fputs(text.toLocal8Bit().constData(), stdout) >= 0;
    // fputs may only fill the buffer, so a full disk can show up first in the flush; the result is
    // 0 only when both steps worked and the stream has no error set.
    return std::fflush(stdout) == 0 && put && !std::ferror(stdout) ? 0 : 1;
}

// Returns 2 when the request itself is wrong, which is found before any file is opened, 1 when at
// least one file failed and 0 when all were written.
int runConvertCommand(const ConvertRequest& request)
{
    const std::optional<Preset> preset = findPreset(request.preset.toStdString());
    if (!preset) {
        say(stderr, text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand",
                                           "squeezel: there is no preset %1; squeezel --list-presets names them.\n"))
                        .arg(request.preset));
        return 2;
    }
    if (request.files.isEmpty()) {
        say(stderr,
            text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand", "squeezel: --preset needs the files to convert.\n")));
        return 2;
    }
    // A single output name cannot serve several files, as the second would find the first copy
    // already there.
    if (!request.output.isEmpty() && request.files.size() > 1) {
        say(stderr,
            text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand",
                                   "squeezel: --output names one copy; use --output-dir for several files.\n")));
        return 2;
    }
    if (!request.outputDir.isEmpty() && !QFileInfo(request.outputDir).isDir()) {
        say(stderr, text(QT_TRANSLATE_NOOP("squeezel::ConvertCommand", "squeezel: %1 is not a folder.\n"))
                        .arg(request.outputDir));
        return 2;
    }
    bool all = true;
    // convertOne stands left of && so that it runs for each file even after a failure: if the
    // second of three fails, the third is still converted and the result is 1.
    for (const QString& file : request.files)
        all = convertOne(*preset, file, request) && all;
    return all ? 0 : 1;
}

}  // namespace squeezel
