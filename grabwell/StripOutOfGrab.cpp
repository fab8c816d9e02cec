// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/StripOutOfGrab.h"

#include "bitmap/Grab.h"
#include "grabwell/Radunit1.h"
#include "platform/app/Application.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QThread>

namespace grabwell {

namespace {

// How long the window manager may take to take the strip off the screen or put it back: seconds
// on a loaded machine. Without a window manager the server does it at once.
constexpr int kWindowManagerWaitMs = 20000;
// The time the windows that were under the strip have to draw themselves again before the
// grab, as the wait between a pick's release and its grab gives the picked window's program.
constexpr std::int16_t kRepaintMs = 100;

bool isOwnWindow(const TForm1& strip, platform::capture::WindowId target)
{
    const QWidget* widget = QWidget::find(static_cast<WId>(target));
    return widget != nullptr && widget->window() == &strip;
}

// Processes messages until `done` holds or the wait is over.
template <typename Done>
void waitUntil(const Done& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWindowManagerWaitMs) {
        platform::processMessages();
        QThread::msleep(1);
    }
}

}  // namespace

StripOutOfGrab::StripOutOfGrab(TForm1& strip, platform::capture::WindowId target, const QRect& area) : m_strip(&strip)
{
    if (!strip.isVisible() || strip.isMinimized() || isOwnWindow(strip, target))
        return;
    platform::capture::CaptureSource& source = strip.captureSource();
    const auto id = static_cast<platform::capture::WindowId>(strip.winId());
    const std::optional<QRect> frame = source.windowRect(id);
    if (!frame || !frame->intersects(area))
        return;
    hide();
}

StripOutOfGrab::StripOutOfGrab(TForm1& strip) : m_strip(&strip)
{
    if (!strip.isVisible() || strip.isMinimized())
        return;
    hide();
}

void StripOutOfGrab::hide()
{
    platform::capture::CaptureSource& source = m_strip->captureSource();
    const auto id = static_cast<platform::capture::WindowId>(m_strip->winId());
    m_wasActive = m_strip->isActiveWindow();
    m_strip->installEventFilter(&m_closeAsked);
    m_strip->hide();
    m_hidden = true;
    waitUntil([&] { return !m_strip || !source.isViewableWithFrame(id); });
    bitmap::Delay(kRepaintMs);
}

bool StripOutOfGrab::CloseWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        asked = true;
    return QObject::eventFilter(watched, event);
}

StripOutOfGrab::~StripOutOfGrab()
{
    if (m_hidden && m_strip)
        m_strip->removeEventFilter(&m_closeAsked);
    // A window asked to close meanwhile (its close command, a termination signal) stays hidden.
    if (!m_hidden || !m_strip || m_closeAsked.asked || platform::terminationRequested())
        return;
    // Shown as it was: with the keyboard only when it had it, so the window the user works in
    // keeps it.
    const bool quiet = m_strip->testAttribute(Qt::WA_ShowWithoutActivating);
    m_strip->setAttribute(Qt::WA_ShowWithoutActivating, !m_wasActive);
    m_strip->show();
    m_strip->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
    platform::capture::CaptureSource& source = m_strip->captureSource();
    const auto id = static_cast<platform::capture::WindowId>(m_strip->winId());
    if (!source.windowManagerRunning())
        return;
    // Back where it was and on top before anything else happens to it (a minimise for a
    // dialog that follows the grab).
    waitUntil([&] { return !m_strip || source.isViewableWithFrame(id); });
}

}  // namespace grabwell
