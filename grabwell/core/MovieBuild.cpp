// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/MovieBuild.h"

#include "grabwell/core/MovieFrames.h"
#include "platform/error/Error.h"
#include "platform/error/ErrorText.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <new>
#include <span>

namespace grabwell {

namespace avi = platform::avi;

namespace {

// QT_TRANSLATE_NOOP returns its text unchanged and only marks it for Qt's extraction tool. The
// lookup happens here at run time, so the context string must be the same in both places or no
// translation is found.
QString text(const char* source)
{
    return QCoreApplication::translate("grabwell::MovieBuild", source);
}

// The lines that end a message about one image: it is left out, or the movie cannot be made.
QString notAdded()
{
    return QLatin1Char('\n') +
           text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "This image will not be added to the AVI."));
}

QString noFirstImage()
{
    return QLatin1Char('\n') +
           text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "The movie cannot be made without its first image."));
}

QString doesNotExist(const QString& path)
{
    return text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "%1 does not exists")).arg(path);
}

std::string localPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

}  // namespace

// The parameter is 64 bits wide so that the value is clamped before it is narrowed: 0 gives 1, and
// 5000000000 gives 30000 instead of wrapping to some other rate.
std::int32_t clampFramesPerSecond(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 1, 30000));
}

int MovieSurroundings::imageCount(const QStringList& files)
{
    return static_cast<int>(files.size());
}

QString MovieSurroundings::imageFileAt(const QStringList& files, int position)
{
    // A position outside the list gives an empty name, not an error; writeFrame reports that like
    // a missing file and goes on.
    return position >= 0 && position < files.size() ? files.at(position) : QString();
}

// The bitmap reader reports a refusal through this callback, which keeps the text in m_refusal for
// writeFrame to show. It captures `this`, so the object must stay where it was built.
MovieBuild::MovieBuild(const QStringList& imageFiles, MovieSurroundings& surroundings, avi::Limits limits)
    : MovieDib([this](const std::string& text) { m_refusal = QString::fromStdString(text); }), m_imageFiles(imageFiles),
      m_surroundings(surroundings), m_limits(limits)
{
}

MovieBuild::~MovieBuild()
{
    abandon();
}

void MovieBuild::abandon()
{
    // Cleared first because the stream belongs to AviFile and the pointer would dangle after the
    // reset. With no file open this method changes nothing.
    VideoStream = nullptr;
    AviFile.reset();  // a file not committed is thrown away, the target left as it was
}

bool MovieBuild::start()
{
    abandon();
    if (m_imageFiles.isEmpty())
        return false;

    // The stream's format comes from the first image, so without it there is no movie.
    const QString first = m_imageFiles.at(0);
    if (!QFileInfo::exists(first)) {
        showMessage(doesNotExist(first) + noFirstImage());
        return false;
    }
    bool loaded = false;
    try {
        m_refusal.clear();
        loaded = MovieDib.LoadFromFile(localPath(first));
    } catch (const std::bad_alloc&) {
        showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Out of memory")) + noFirstImage());
        return false;
    } catch (const std::exception& e) {
        showMessage(platform::errorText(e) + noFirstImage());
        return false;
    }
    // Height may be negative for a top-down image, hence the test against 0 and the `std::abs`. An
    // uncompressed block must hold every row: 10 pixels at 24 bits take 30 bytes, padded to 32, so
    // 5 rows need 160. The size of a compressed block does not follow from its dimensions, so it
    // only has to be non-empty.
    const bool usable = loaded && MovieDib.Width > 0 && MovieDib.Height != 0 && MovieDib.BitsSize > 0 &&
                        MovieDib.Bits &&
                        (MovieDib.InfoHeader.biCompression != bitmap::BI_RGB ||
                         MovieDib.BitsSize >= bitmap::rowBytes(MovieDib.Width, MovieDib.InfoHeader.biBitCount) *
                                                  std::abs(MovieDib.Height));
    if (!usable) {
        showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "%1 is an Invalid Windows Bitmap")).arg(first) +
                    noFirstImage());
        MovieDib.Clear();
        return false;
    }
    // Copied, since MovieDib is cleared below and later loads overwrite it. writeMovie refuses to
    // run while m_streamInfo is empty.
    m_streamInfo.assign(MovieDib.BitmapInfo.get(), MovieDib.BitmapInfo.get() + MovieDib.bitmapInfoBytes());
    m_streamBitsSize = static_cast<std::size_t>(MovieDib.BitsSize);
    m_convertible = isConvertibleStreamFormat({m_streamInfo, m_streamBitsSize});
    // The format is kept; the pixels are not needed any more. Width and Height stay for the
    // frame rectangle.
    MovieDib.Clear();
    return true;
}

bool MovieBuild::writeMovie(MovieOrder order, const platform::threads::CancelToken* stop)
{
    if (m_streamInfo.empty())
        return false;

    // The stream as the first image describes it; MovieDib holds that image now.
    StreamInfo = {};
    StreamInfo.fccType = avi::streamtypeVIDEO;
    StreamInfo.fccHandler = 0;
    StreamInfo.dwFlags = 0x22710;
    // Rate divided by scale is the number of frames per second, so with scale 1 the clamped value
    // goes in as it is: 15 means 15/1.
    StreamInfo.dwScale = 1;
    StreamInfo.dwRate = static_cast<std::uint32_t>(clampFramesPerSecond(FramesPerSecond));
    StreamInfo.dwSuggestedBufferSize = 0;
    StreamInfo.rcFrame = {0, 0, MovieDib.Width, MovieDib.Height};

    // The file, its stream and the stream's format, in that order; a failed step is shown with
    // the step's name and ends the build.
    QString step;
    // `step` is still empty while the file itself is created, so that failure shows the error text
    // alone.
    try {
        AviFile = std::make_unique<avi::AviFile>(localPath(MovieFile), m_limits);
        step = QStringLiteral("AVIFileCreateStream\n");
        VideoStream = &AviFile->createStream(StreamInfo);
        step = QStringLiteral("AVIFileSetFormat\n");
        VideoStream->setFormat(0, std::as_bytes(std::span(m_streamInfo)));
    } catch (const std::bad_alloc&) {
        m_failed = true;
        showMessage(step + text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Out of memory")));
        return false;
    } catch (const std::exception& e) {
        m_failed = true;
        showMessage(step + platform::errorText(e));
        return false;
    }

    // Counts frames written, not positions in the series, so an image left out makes no gap: with
    // the second of three missing, positions 0 and 2 become frames 0 and 1.
    FrameIndex = 0;
    try {
        const int n = imageCount();  // fixed when the loop starts
        qCDebug(platform::log::lcMovie).nospace()
            << "writing " << n << " images " << (order == MovieOrder::Forward ? "forwards" : "backwards") << " to "
            << MovieFile << " at " << StreamInfo.dwRate << " frames per second";
        for (int i = 0; i < n; ++i) {
            if (stop && stop->stopRequested()) {
                qCDebug(platform::log::lcMovie) << "stopped before frame" << FrameIndex;
                // Makes finish throw the file away, although the frames so far were written
                // without error.
                m_failed = true;
                return false;
            }
            // With three images, backwards visits positions 2, 1, 0.
            const int position = order == MovieOrder::Forward ? i : n - 1 - i;
            if (!writeFrame(position))
                return false;
        }
    } catch (const std::exception& e) {
        m_failed = true;
        showMessage(platform::errorText(e));
        return false;
    }
    return true;
}

QString MovieBuild::progressText(int position)
{
    // Positions count from 0 and the text from 1. It names the place in the series, so a backwards
    // build of three images starts with 3 of 3.
    return text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Working On %1 of %2")).arg(position + 1).arg(imageCount());
}

bool MovieBuild::writeFrame(int position)
{
    const QString path = imageFileAt(position);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        warningBeep();
        showMessage(doesNotExist(path) + notAdded());
        return true;  // the movie simply has one frame fewer
    }
    const StreamFormat stream{m_streamInfo, m_streamBitsSize};
    const std::string file = localPath(path);

    // A plain file in the stream's format (every series file the program wrote itself) goes in
    // by its pixel block alone, read into one buffer that serves the whole movie; any other file
    // is loaded into MovieDib and, where its format differs, converted.
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::vector<std::uint8_t> converted;
    bool plain = false;
    try {
        plain = readMatchingFrame(file, stream, m_pixels);
    } catch (const std::bad_alloc&) {
        // Running out of memory here does not end the build: the shared buffer is given up to free
        // its memory, `plain` stays false and the file is tried through MovieDib.
        m_pixels = {};
    }
    if (plain) {
        showProgress(progressText(position));
        data = m_pixels.data();
        size = m_pixels.size();
    } else {
        bool loaded = false;
        try {
            // Emptied so that a refusal left from an earlier image is not shown for this one.
            m_refusal.clear();
            loaded = MovieDib.LoadFromFile(file);
        } catch (const std::bad_alloc&) {
            m_failed = true;
            showMessage(
                text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Out of memory: the movie cannot be finished.")));
            return false;
        } catch (const std::exception& e) {
            showMessage(platform::errorText(e) + notAdded());
            return true;
        }
        if (!loaded) {
            showMessage(m_refusal.isEmpty() ? text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Invalid Windows Bitmap"))
                                            : m_refusal);
            return true;  // a frame without pixels would only spoil the movie
        }
        showProgress(progressText(position));

        // These spans point into MovieDib and hold until its next load or Clear. The `std::max`
        // keeps a negative BitsSize from turning into a huge unsigned length.
        const DibBlocks frame{{MovieDib.BitmapInfo.get(), MovieDib.bitmapInfoBytes()},
                              {MovieDib.Bits.get(), static_cast<std::size_t>(std::max(MovieDib.BitsSize, 0))}};
        data = frame.bits.data();
        size = frame.bits.size();
        // Still worth testing after the quick read was refused: a file laid out differently can
        // hold a matching image, which then goes in unconverted.
        if (!matchesStreamFormat(stream, frame)) {
            if (!m_convertible) {
                showMessage(
                    text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "%1 does not match the movie's format")).arg(path) +
                    notAdded());
                return true;
            }
            try {
                converted = convertFrame(stream, frame);
            } catch (const std::bad_alloc&) {
                m_failed = true;
                showMessage(
                    text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Out of memory: the movie cannot be finished.")));
                return false;
            } catch (const std::exception& e) {
                showMessage(path + ": " + platform::errorText(e) + notAdded());
                return true;
            }
            // `converted` is declared at the top of the method so that this pointer is still valid
            // at the write below.
            data = converted.data();
            size = converted.size();
        }
    }

    try {
        // Every frame is stored whole, so each is flagged as a key frame that can be shown without
        // the ones before it.
        VideoStream->write(FrameIndex, {reinterpret_cast<const std::byte*>(data), size}, avi::AVIIF_KEYFRAME);
    } catch (const std::bad_alloc&) {
        m_failed = true;
        showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Error writing Image.\nOut of memory")));
        return false;
    } catch (const std::exception& e) {
        m_failed = true;
        showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Error writing Image.")) + QLatin1Char('\n') +
                    platform::errorText(e));
        return false;
    }
    // Advanced only after a successful write, so finish can take 0 to mean that the movie holds no
    // frame.
    ++FrameIndex;
    return true;
}

// Gives no message of its own after a failed or stopped build, since writeMovie has already dealt
// with it; it speaks up only for a movie without frames or a commit that throws.
bool MovieBuild::finish()
{
    bool completed = false;
    VideoStream = nullptr;
    if (AviFile) {
        if (m_failed) {
            abandon();
        } else if (FrameIndex == 0) {
            showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "No image could be added to the AVI.")));
            abandon();
        } else {
            try {
                AviFile->commit();
                completed = true;
            } catch (const std::bad_alloc&) {
                showMessage(text(QT_TRANSLATE_NOOP("grabwell::MovieBuild", "Out of memory")));
            } catch (const std::exception& e) {
                showMessage(platform::errorText(e));
            }
            abandon();
        }
    }
    MovieDib.Clear();
    qCDebug(platform::log::lcMovie).nospace()
        << MovieFile << (completed ? " completed with " : " thrown away after ") << FrameIndex << " frames";
    return completed;
}

void MovieBuild::showMessage(const QString& text)
{
    qCDebug(platform::log::lcMovie) << "message:" << text;
    m_surroundings.showMessage(text);
}

bool WriteMovie(MovieBuild& BuildWnd)
{
    // No stop token is passed, so this runs to the last image or the first failure.
    return BuildWnd.writeMovie(MovieOrder::Forward);
}

bool WriteMovieBackwards(MovieBuild& BuildWnd)
{
    return BuildWnd.writeMovie(MovieOrder::Backward);
}

}  // namespace grabwell
