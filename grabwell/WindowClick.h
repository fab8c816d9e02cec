// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picking a window with one click, for `grabwell --capture window` without --window: the pointer
// and the keyboard are taken (by a one-pixel window of its own off the screen, so the click
// reaches no other program), the outline follows the window under the pointer as the strip's
// pickers draw it, and the release of the first button picks the deepest window under the
// pointer, or with Shift held its top-level window. Escape cancels. The outline is gone before
// either is said.
#include "platform/capture/CaptureSource.h"

#include <QRect>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace grabwell {

class WindowClick : public QWidget {
    Q_OBJECT
public:
    explicit WindowClick(platform::capture::CaptureSource& source, QWidget* parent = nullptr);
    ~WindowClick() override;

    // Takes the pointer and the keyboard and starts following the pointer.
    void open();
    // The window picked; 0 before the click.
    platform::capture::WindowId picked() const { return m_picked; }

signals:
    void chosen();
    void cancelled();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeInput();
    void follow();
    void eraseOutline();
    void finish(bool accepted);

    platform::capture::CaptureSource& m_source;
    std::unique_ptr<platform::capture::ScreenOutline> m_outline;
    QTimer m_poll;
    platform::capture::WindowId m_hover = 0;  // the window outlined
    QRect m_drawn;                            // its outline on the screen; empty for none
    platform::capture::WindowId m_picked = 0;
    bool m_ready = false;
    bool m_finished = false;
    int m_grabAttempts = 0;
};

}  // namespace grabwell
