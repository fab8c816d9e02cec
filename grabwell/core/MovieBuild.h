// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The building of one movie from the Holder's series, without a window: the state the progress
// window keeps for a build and the writers that turn the series into an AVI file, forwards or
// backwards. The progress window (Fbwnd.h) shows what a build reports; tests and benchmarks run
// builds with surroundings of their own.
#include "bitmap/Dib.h"
#include "platform/avi/AviFile.h"
#include "platform/threads/CancelToken.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace grabwell {

enum class MovieOrder { Forward, Backward };

// The frame rate a build uses for a value of the FPS box: brought into 1 to 30000, since the
// box corrects a typed value only when it loses the focus.
std::int32_t clampFramesPerSecond(std::int64_t value);

// What a build shows while it goes, and how it reads the series. The progress window (Fbwnd.h)
// puts these on the screen; tests and benchmarks keep them.
class MovieSurroundings {
public:
    virtual ~MovieSurroundings() = default;
    // The progress text (painted before the build goes on), a plain message box, the warning
    // sound.
    virtual void showProgress(const QString& text) = 0;
    virtual void showMessage(const QString& text) = 0;
    virtual void warningBeep() = 0;
    // The series `files` as the build reads it while it goes: its number of images, the file at
    // a position (empty past the end). By default straight from the list; a build on a thread of
    // its own reads them where the series lives.
    virtual int imageCount(const QStringList& files);
    virtual QString imageFileAt(const QStringList& files, int position);
};

// One build. Create it, `start` (reads the series' first image), set `MovieFile` and
// `FramesPerSecond`, run `WriteMovie` or `WriteMovieBackwards`, then `finish` (finishes the
// file). The series is read from `imageFiles` as the build goes; it must not change meanwhile.
class MovieBuild {
public:
    // A build over `imageFiles` that shows what it does through `surroundings`; both outlive it.
    MovieBuild(const QStringList& imageFiles, MovieSurroundings& surroundings, platform::avi::Limits limits = {});
    ~MovieBuild();
    MovieBuild(const MovieBuild&) = delete;
    MovieBuild& operator=(const MovieBuild&) = delete;

    // Loads the series' first image, whose format the stream takes.
    // False, after a message, when the series is empty or its first image is missing or cannot
    // be read or used: then no movie is made.
    bool start();

    // Ends the build. The movie is completed and put in place only when the build wrote every
    // frame it could without a failure; otherwise the file is thrown away and an existing file of
    // that name stays as it was. True when the movie file was completed.
    bool finish();

    // Writes the whole movie (series order or reverse). False after a message when the build had
    // to stop (file or stream not created, a write failed, memory exhausted), and false without
    // one once `stop` is raised (looked at before each frame): then the file is not completed.
    bool writeMovie(MovieOrder order, const platform::threads::CancelToken* stop = nullptr);

    bitmap::TDIB MovieDib;
    QString MovieFile;
    std::int32_t FramesPerSecond = 15;
    platform::avi::StreamInfo StreamInfo;
    std::unique_ptr<platform::avi::AviFile> AviFile;  // the movie being written, from writeMovie on
    platform::avi::AviStream* VideoStream = nullptr;  // its one stream, owned by AviFile
    std::int32_t FrameIndex = 0;

private:
    void showProgress(const QString& text) { m_surroundings.showProgress(text); }
    // Also logged at debug level in the grabwell.movie category.
    void showMessage(const QString& text);
    void warningBeep() { m_surroundings.warningBeep(); }
    int imageCount() { return m_surroundings.imageCount(m_imageFiles); }
    QString imageFileAt(int position) { return m_surroundings.imageFileAt(m_imageFiles, position); }
    bool writeFrame(int position);
    QString progressText(int position);
    void abandon();

    const QStringList& m_imageFiles;
    MovieSurroundings& m_surroundings;
    platform::avi::Limits m_limits;
    bool m_failed = false;                   // the build stopped: the file is not to be completed
    QString m_refusal;                       // the last refusal the bitmap reader reported
    std::vector<std::uint8_t> m_streamInfo;  // the first image's BitmapInfo block: the stream format
    std::size_t m_streamBitsSize = 0;        // and its BitsSize: every frame's length
    bool m_convertible = false;              // frames of other formats can be converted to it
    std::vector<std::uint8_t> m_pixels;      // the pixels of a plain frame, read straight from its file
};

// The movie writers, forwards and backwards: the frames of the series' images as one stream.
bool WriteMovie(MovieBuild& BuildWnd);
bool WriteMovieBackwards(MovieBuild& BuildWnd);

}  // namespace grabwell
