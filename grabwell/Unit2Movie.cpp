// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's Make Movie commands: the series written as an AVI movie, forwards or backwards,
// on the progress window's writer thread while the window reports each image; the command
// returns once the build has started.
#include "grabwell/Unit2.h"

#include "grabwell/Fbwnd.h"
#include "grabwell/Radunit1.h"
#include "grabwell/ToolWindowMinimised.h"
#include "controls/Aspedit.h"
#include "platform/app/Application.h"
#include "platform/shell/Shell.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QPointer>

#include <memory>
#include <vector>

namespace grabwell {

namespace {

// While a build runs, the series must not change under it and nothing it uses may go: the
// Holder's Edit commands and Make Movie are disabled, and a close of the tool window or the
// Holder is held back until the build is over (closeRequests). Captures may still append.
class BuildRunning : public QObject {
public:
    explicit BuildRunning(TForm2& holder) : m_holder(holder)
    {
        m_holder.setMovieBuildRunning(true);
        for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(&m_holder)})
            if (w) {
                w->installEventFilter(this);
                m_watched.emplace_back(w);
            }
    }
    ~BuildRunning() override
    {
        for (const QPointer<QWidget>& w : m_watched)
            if (w)
                w->removeEventFilter(this);
        m_holder.setMovieBuildRunning(false);
    }
    // The windows whose close was held back.
    std::vector<QPointer<QWidget>> closeRequests() const { return m_closeRequested; }
    BuildRunning(const BuildRunning&) = delete;
    BuildRunning& operator=(const BuildRunning&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            if (auto* w = qobject_cast<QWidget*>(watched)) {
                event->ignore();
                m_closeRequested.emplace_back(w);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm2& m_holder;
    std::vector<QPointer<QWidget>> m_watched;
    std::vector<QPointer<QWidget>> m_closeRequested;
};

// One build from the Holder's menu, from the chosen file to the movie opened: the progress window
// with the writer on its thread, the Holder's commands disabled and closes held back meanwhile,
// the tool window minimised. A child of the Holder; it deletes itself once the build is over.
class MovieRun : public QObject {
public:
    MovieRun(TForm2& holder, std::unique_ptr<ToolWindowMinimised> minimised, const QString& movieFile, MovieOrder order)
        : QObject(&holder), m_minimised(std::move(minimised)), m_running(std::make_unique<BuildRunning>(holder)),
          m_window(std::make_unique<TBuildWnd>(holder.ImageFiles, Form1)), m_movieFile(movieFile)
    {
        setObjectName(QStringLiteral("MovieRun"));
        // Queued: the window is freed there, not inside its own signal.
        connect(
            m_window.get(), &TBuildWnd::writerDone, this, [this] { platform::guarded([this] { end(); }); },
            Qt::QueuedConnection);
        if (!m_window->FormCreate()) {
            end();
            return;
        }
        m_window->showInFront();
        m_window->Build.FramesPerSecond = clampFramesPerSecond(holder.FPS->Value());
        m_window->Build.MovieFile = movieFile;
        m_window->startWriter(order);
    }
    MovieRun(const MovieRun&) = delete;
    MovieRun& operator=(const MovieRun&) = delete;
    // Deleted under a running build (the Holder going), the window stops the writer and waits
    // for it, and the unfinished movie is thrown away.
    ~MovieRun() override = default;

private:
    // The writer has returned (or never started): the movie is finished, the window goes, the
    // movie is opened, the tool window restored, and a close asked for meanwhile carried out.
    void end()
    {
        const bool completed = m_window->FormClose();
        m_window->close();
        m_window.reset();
        if (completed && QFileInfo::exists(m_movieFile))
            platform::openWithAssociatedProgram(m_movieFile);
        m_minimised->restore();
        const std::vector<QPointer<QWidget>> closeRequests = m_running->closeRequests();
        m_running.reset();
        deleteLater();
        for (const QPointer<QWidget>& w : closeRequests)
            if (w)
                w->close();
    }

    std::unique_ptr<ToolWindowMinimised> m_minimised;
    std::unique_ptr<BuildRunning> m_running;
    std::unique_ptr<TBuildWnd> m_window;
    QString m_movieFile;
};

void makeMovie(TForm2& holder, MovieOrder order)
{
    if (holder.Series.isEmpty() || holder.movieBuildRunning())
        return;
    auto minimised = std::make_unique<ToolWindowMinimised>(Form1, &holder);
    const QString movieFile = runSaveDialog(*holder.SaveAVIDialog);
    if (movieFile.isEmpty())
        return;
    new MovieRun(holder, std::move(minimised), movieFile, order);  // a child of the Holder
}

}  // namespace

void TForm2::MakeMovie2Click(QObject*)
{
    makeMovie(*this, MovieOrder::Forward);
}

void TForm2::MakeMovieBackwards1Click(QObject*)
{
    makeMovie(*this, MovieOrder::Backward);
}

void TForm2::endMovieBuild()
{
    // MovieRun has no meta-object of its own: found by its name.
    delete findChild<QObject*>(QStringLiteral("MovieRun"), Qt::FindDirectChildrenOnly);
}

}  // namespace grabwell
