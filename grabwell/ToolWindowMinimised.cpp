// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/ToolWindowMinimised.h"

#include "grabwell/Radunit1.h"
#include "platform/app/Application.h"

#include <QElapsedTimer>
#include <QThread>

namespace grabwell {

namespace {

// How long a running window manager may take to carry a minimise or restore out: on a loaded
// machine it may be seconds behind, and a dialog shown before it has done so gets the keyboard
// taken away again when it does. Without a window manager nothing happens, so nothing is waited.
constexpr int kWindowManagerWaitMs = 20000;

}  // namespace

ToolWindowMinimised::ToolWindowMinimised(TForm1* toolWindow, QWidget* keyboardBack)
    : m_window(toolWindow), m_keyboardBack(keyboardBack)
{
    if (!m_window)
        return;
    m_window->showMinimized();
    waitUntilViewable(false);
}

ToolWindowMinimised::~ToolWindowMinimised()
{
    restore();
}

void ToolWindowMinimised::restore()
{
    if (m_restored)
        return;
    m_restored = true;
    if (!m_window)
        return;
    m_window->showNormal();
    waitUntilViewable(true);
    if (QWidget* back = m_keyboardBack.data(); back != nullptr && !back->isHidden())
        back->activateWindow();
}

void ToolWindowMinimised::waitUntilViewable(bool viewable)
{
    platform::capture::CaptureSource& source = m_window->captureSource();
    const auto id = static_cast<platform::capture::WindowId>(m_window->winId());
    if (!source.isWindow(id))
        return;  // the source cannot see the window
    if (!source.windowManagerRunning())
        return;
    QElapsedTimer clock;
    clock.start();
    // Done once the server shows the change and Qt has taken in the window manager's answer
    // (its state properties arrive after the map or unmap), so the window's own state agrees.
    const auto done = [&] { return source.isViewable(id) == viewable && m_window->isMinimized() != viewable; };
    while (m_window && !done() && clock.elapsed() < kWindowManagerWaitMs) {
        platform::processMessages();
        QThread::msleep(1);
    }
}

}  // namespace grabwell
