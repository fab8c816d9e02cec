// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBuildWnd: the small borderless progress window of a movie build, centred on the screen, that
// says which image is being written ("Working On k of n"). It owns the build itself (Build,
// MovieBuild.h): created for one build, closed and freed after it. The frames are written on a
// thread of its own, which reads the series, shows each progress text and each message through
// the window's thread and waits for it there, so the windows answer while the movie is written.
//
// The components and handlers keep the window's given names (tests find the components by their
// objectName):
//
//   control    what the user sees                  handler      routine
//   BuildWnd   the borderless progress window      FormCreate   Build.start
//                                                  FormClose    Build.finish
//                                                  -            startWriter: Build.writeMovie
//                                                               on the writer's thread
//   Panel1     the black panel with a lowered edge
//   DLabel     "Working On k of n"                 -            Surroundings::showProgress
#include "grabwell/core/MovieBuild.h"

#include "platform/forms/Align.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <thread>

namespace controls {
class TMRPanel;
}

namespace grabwell {

// The progress window's client area.
inline constexpr int kBuildWndWidth = 372;
inline constexpr int kBuildWndHeight = 54;

class TBuildWnd : public QWidget {
    Q_OBJECT

    // What the build shows and reads, through the window's thread: declared before the build,
    // which keeps a reference to it.
    class Surroundings : public MovieSurroundings {
    public:
        explicit Surroundings(TBuildWnd& window) : m_window(window) {}
        void showProgress(const QString& text) override;
        void showMessage(const QString& text) override;
        void warningBeep() override;
        int imageCount(const QStringList& files) override;
        QString imageFileAt(const QStringList& files, int position) override;

    private:
        TBuildWnd& m_window;
    };
    Surroundings m_surroundings{*this};

public:
    // A window for a build over `imageFiles`, whose owner window is `owner` (the tool window).
    TBuildWnd(const QStringList& imageFiles, QWidget* owner, platform::avi::Limits limits = {});
    ~TBuildWnd() override;

    // The build the window shows; its fields (MovieFile, FramesPerSecond, ...) are the window's
    // state.
    MovieBuild Build;

    controls::TMRPanel* Panel1 = nullptr;
    platform::Aligned<QLabel>* DLabel = nullptr;

    // Shows the window in front and lets pending messages run until the window system shows it
    // (at most two seconds), so that the first progress texts are painted, not only set.
    void showInFront();

    // The window's create and close handlers run the build's start and finish.
    bool FormCreate() { return Build.start(); }
    bool FormClose() { return Build.finish(); }

    // Starts the writer of `order` on its thread and returns; `writerDone` says when it has
    // returned. Meanwhile the window is busy: it does not close, since closing finishes the file.
    // Destroying the window stops the writer and waits for it; the unfinished file is thrown away.
    void startWriter(MovieOrder order);
    bool writing() const { return m_writing; }

signals:
    // The writer has returned, with whether it wrote the whole movie; emitted on the window's
    // thread, with the writer's thread ended.
    void writerDone(bool written);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Runs `work` on the window's thread and waits until it has returned (at once when called
    // there). False, without waiting for it, once the build is stopped.
    bool onWindowThread(std::function<void()> work);

    bool m_writing = false;
    platform::threads::CancelToken m_stop;  // raised when the window goes under a running build
    std::thread m_writer;
};

}  // namespace grabwell
