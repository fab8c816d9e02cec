// SPDX-License-Identifier: GPL-3.0-or-later
// The Holder's Make Movie commands: the series written as an AVI movie, forwards or backwards,
// while the progress window reports each image.
#include "grabwell/Unit2.h"

#include "grabwell/Fbwnd.h"
#include "grabwell/Radunit1.h"
#include "grabwell/ToolWindowMinimised.h"
#include "controls/Aspedit.h"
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

void makeMovie(TForm2& holder, MovieOrder order)
{
    if (holder.isEmpty() || holder.movieBuildRunning())
        return;
    ToolWindowMinimised minimised(Form1, &holder);
    const QString movieFile = runSaveDialog(*holder.SaveAVIDialog);
    if (movieFile.isEmpty())
        return;

    bool completed = false;
    std::vector<QPointer<QWidget>> closeRequests;
    {
        const BuildRunning running(holder);
        TBuildWnd BuildWnd(holder.ImageFiles, Form1);
        if (BuildWnd.FormCreate()) {
            BuildWnd.showInFront();
            BuildWnd.FramesPerSecond = clampFramesPerSecond(holder.FPS->Value());
            BuildWnd.MovieFile = movieFile;
            BuildWnd.runWriter(order);
        }
        completed = BuildWnd.FormClose();
        BuildWnd.close();
        closeRequests = running.closeRequests();
    }
    if (completed && QFileInfo::exists(movieFile))
        platform::openWithAssociatedProgram(movieFile);
    minimised.restore();
    // A close asked for during the build is carried out now.
    for (const QPointer<QWidget>& w : closeRequests)
        if (w)
            w->close();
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

}  // namespace grabwell
