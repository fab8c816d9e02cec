// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/Fbwnd.h"

#include "controls/Mrpanel.h"
#include "platform/app/Application.h"
#include "platform/forms/Colors.h"
#include "platform/forms/Fonts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace grabwell {

// Shows a small progress window for a movie build while a separate thread writes the frames. The
// writer reaches the window through Surroundings, whose overrides hand a closure to onWindowThread
// and block until the window's thread has run it or m_stop is raised. When writeMovie returns, a
// queued call joins the thread, clears m_writing and emits writerDone. The destructor raises
// m_stop before it joins, since a writer waiting for the window's thread would otherwise wait for
// the very thread that is joining it.
TBuildWnd::TBuildWnd(const QStringList& imageFiles, QWidget* owner, platform::avi::Limits limits)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), Build(imageFiles, m_surroundings, limits)
{
    setObjectName(QStringLiteral("BuildWnd"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kBuildWndWidth, kBuildWndHeight);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, platform::toQColor(platform::clBtnFace));
    setPalette(grey);
    setAutoFillBackground(true);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // On a 1920 x 1080 screen at the origin this gives (1920 - 372) / 2 = 774 and (1080 - 54)
        // / 2 = 513.
        move(area.x() + (area.width() - kBuildWndWidth) / 2, area.y() + (area.height() - kBuildWndHeight) / 2);
    }

    const QFont font = platform::makeFont(QStringLiteral("MS Sans Serif"), -13, platform::FontWeight::Bold);
    Panel1 = new controls::TMRPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setColor(platform::clBlack);
    Panel1->setBevelInner(controls::bvNone);
    Panel1->setBevelOuter(controls::bvLowered);
    Panel1->setBevelWidth(8);
    Panel1->setBorderWidth(4);
    Panel1->setFont(font);
    Panel1->setFontColor(platform::clLime);
    Panel1->setAlign(platform::alClient);
    Panel1->setAccessibleName(tr("Movie Progress"));

    DLabel = new platform::Aligned<QLabel>(Panel1);
    DLabel->setObjectName(QStringLiteral("DLabel"));
    DLabel->setFont(font);
    QPalette lime = DLabel->palette();
    lime.setColor(QPalette::WindowText, platform::toQColor(platform::clLime));
    DLabel->setPalette(lime);
    DLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    DLabel->setAlign(platform::alClient);
    DLabel->setAccessibleDescription(tr("What the movie build is doing"));
}

TBuildWnd::~TBuildWnd()
{
    // Nothing the writer uses is released under it: it stops before its next frame (or wherever
    // it waits for this window) and is waited for; the file it leaves is not completed.
    m_stop.requestStop();
    // Not joinable when no writer was started or its completion call has joined it already; join
    // would then throw. A completion call still queued is dropped by Qt along with the window.
    if (m_writer.joinable())
        m_writer.join();
}

void TBuildWnd::showInFront()
{
    show();
    raise();
    QElapsedTimer waited;
    waited.start();
    // The window counts as shown once its native window is exposed, which needs events to be
    // handled; each round spends at most 20 ms on them.
    while (!(windowHandle() && windowHandle()->isExposed()) && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TBuildWnd::startWriter(MovieOrder order)
{
    // Set before the thread exists, so that a close is refused from the start. An earlier writer
    // must have been joined by now: assigning over a joinable std::thread ends the program.
    m_writing = true;
    m_writer = std::thread([this, order] {
        pthread_setname_np(pthread_self(), "movie");
        const bool written = Build.writeMovie(order, &m_stop);
        // Queued to the window's thread because a thread cannot join itself. The flag falls before
        // the signal, so a handler of writerDone may close the window.
        QMetaObject::invokeMethod(
            this,
            [this, written] {
                m_writer.join();
                m_writing = false;
                emit writerDone(written);
            },
            Qt::QueuedConnection);
    });
}

bool TBuildWnd::onWindowThread(std::function<void()> work)
{
    // A queued call waited for on its own thread would never run, so the work is done directly.
    if (QThread::currentThread() == thread()) {
        work();
        return true;
    }
    struct Reply {
        std::mutex mutex;
        std::condition_variable changed;
        bool returned = false;
    };
    // Shared with the closure, which may still be queued when a stop lets this call return.
    const auto reply = std::make_shared<Reply>();
    QMetaObject::invokeMethod(
        this,
        [reply, work = std::move(work)] {
            work();
            {
                const std::lock_guard<std::mutex> lock(reply->mutex);
                reply->returned = true;
            }
            reply->changed.notify_all();
        },
        Qt::QueuedConnection);
    // The callback takes the mutex before it notifies, so a stop cannot slip in between the
    // waiter's test and its sleep and go unnoticed.
    const platform::threads::CancelToken::Registration wake = m_stop.onStop([reply] {
        const std::lock_guard<std::mutex> lock(reply->mutex);
        reply->changed.notify_all();
    });
    std::unique_lock<std::mutex> lock(reply->mutex);
    reply->changed.wait(lock, [&] { return reply->returned || m_stop.stopRequested(); });
    return reply->returned;
}

void TBuildWnd::Surroundings::showProgress(const QString& text)
{
    // Painted before the writer goes on, so that each image's text is seen.
    m_window.onWindowThread([this, text] {
        m_window.DLabel->setText(text);
        m_window.DLabel->repaint();
    });
}

void TBuildWnd::Surroundings::showMessage(const QString& text)
{
    // The build waits for the OK.
    m_window.onWindowThread([this, text] { platform::showMessage(text, &m_window); });
}

void TBuildWnd::Surroundings::warningBeep()
{
    m_window.onWindowThread([] { platform::beep(); });
}

int TBuildWnd::Surroundings::imageCount(const QStringList& files)
{
    // The qualified call below reaches the base class's reading of the series; an unqualified one
    // would come back to this override without end. After a stop the answer is 0.
    const auto count = std::make_shared<int>(0);
    return m_window.onWindowThread([this, &files, count] { *count = MovieSurroundings::imageCount(files); }) ? *count
                                                                                                             : 0;
}

QString TBuildWnd::Surroundings::imageFileAt(const QStringList& files, int position)
{
    const auto path = std::make_shared<QString>();
    return m_window.onWindowThread(
               [this, &files, position, path] { *path = MovieSurroundings::imageFileAt(files, position); })
               ? *path
               : QString();
}

void TBuildWnd::closeEvent(QCloseEvent* event)
{
    if (m_writing) {
        event->ignore();  // the file is finished only when the build is done
        return;
    }
    event->accept();
}

}  // namespace grabwell
