// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBuildWnd: the small borderless progress window of a movie build, centred on the screen, that
// says which image is being written ("Working On k of n"). It carries the build itself
// (MovieBuild.h): created for one build, closed and freed after it.
#include "grabwell/core/MovieBuild.h"

#include "platform/forms/Align.h"

#include <QLabel>
#include <QWidget>

namespace controls {
class TMRPanel;
}

namespace grabwell {

// The progress window's client area.
inline constexpr int kBuildWndWidth = 372;
inline constexpr int kBuildWndHeight = 54;

class TBuildWnd : public QWidget, public MovieBuild {
    Q_OBJECT
public:
    // A window for a build over `imageFiles`, whose owner window is `owner` (the tool window).
    TBuildWnd(const QStringList& imageFiles, QWidget* owner, platform::avi::Limits limits = {});
    ~TBuildWnd() override;

    controls::TMRPanel* Panel1 = nullptr;
    platform::Aligned<QLabel>* DLabel = nullptr;

    // Shows the window in front and lets pending messages run until the window system shows it
    // (at most two seconds), so that the first progress texts are painted, not only set.
    void showInFront();

    // The window's create and close handlers run the build's start and finish.
    bool FormCreate() { return start(); }
    bool FormClose() { return finish(); }

    // Runs the writer of `order` with the window marked busy: meanwhile the window does not
    // close, since closing finishes the file.
    bool runWriter(MovieOrder order);

protected:
    void showProgress(const QString& text) override;
    void showMessage(const QString& text) override;
    void warningBeep() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_writing = false;
};

}  // namespace grabwell
