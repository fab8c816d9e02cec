// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/WindowClick.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace grabwell {

namespace {

// How often the pointer is looked at: the outline follows within this.
constexpr int kPollMs = 15;
// How often the grabs are tried while the server maps the window.
constexpr int kGrabAttempts = 500;
constexpr int kGrabRetryMs = 10;

}  // namespace

WindowClick::WindowClick(platform::capture::CaptureSource& source, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_source(source),
      m_outline(source.makeOutline())
{
    setObjectName(QStringLiteral("WindowClick"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Window pick"));
    setAccessibleDescription(tr("Click the window to capture; Shift picks its top-level window, Escape cancels."));
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { follow(); });
}

WindowClick::~WindowClick()
{
    eraseOutline();
    if (m_ready)
        m_outline->end();
}

void WindowClick::open()
{
    // Off the screen: it only holds the grabs.
    setGeometry(-10, -10, 1, 1);
    show();
    QTimer::singleShot(0, this, [this] { takeInput(); });
}

// Named once the grabs hold, which tells anyone watching that the click now comes here.
void WindowClick::takeInput()
{
    if (m_finished)
        return;
    QWindow* window = windowHandle();
    const bool pointer = window != nullptr && window->setMouseGrabEnabled(true);
    const bool keyboard = pointer && window->setKeyboardGrabEnabled(true);
    if (!pointer || !keyboard) {
        if (++m_grabAttempts < kGrabAttempts)
            QTimer::singleShot(kGrabRetryMs, this, [this] { takeInput(); });
        else
            finish(false);
        return;
    }
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
    m_outline->begin();
    m_ready = true;
    follow();
    m_poll.start();
    setWindowTitle(tr("Click a window"));
}

void WindowClick::eraseOutline()
{
    if (m_drawn.isEmpty())
        return;
    // Drawn again where it stands while its window is there; a window gone took the outline
    // with it where it covered the screen, and its area repaints the rest.
    if (m_source.windowRect(m_hover))
        m_outline->draw(m_drawn);
    else
        m_source.repaintArea(m_drawn);
    m_drawn = QRect();
}

void WindowClick::follow()
{
    const platform::capture::WindowId w = m_source.windowFromPoint(m_source.pointerPosition());
    if (w == m_hover)
        return;
    eraseOutline();
    m_hover = w;
    if (const std::optional<QRect> r = m_source.windowRect(w)) {
        m_drawn = *r;
        m_outline->draw(m_drawn);
    }
}

void WindowClick::finish(bool accepted)
{
    if (m_finished)
        return;
    m_finished = true;
    m_poll.stop();
    eraseOutline();
    if (m_ready) {
        m_outline->end();
        m_ready = false;
    }
    releaseMouse();
    releaseKeyboard();
    if (QWindow* window = windowHandle()) {
        window->setMouseGrabEnabled(false);
        window->setKeyboardGrabEnabled(false);
    }
    hide();
    if (accepted)
        emit chosen();
    else
        emit cancelled();
}

void WindowClick::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_ready || event->button() != Qt::LeftButton)
        return;
    platform::capture::WindowId w = m_source.windowFromPoint(m_source.pointerPosition());
    if ((event->modifiers() & Qt::ShiftModifier) != 0)
        w = m_source.topLevelWindow(w);
    m_picked = w;
    finish(w != 0);
}

void WindowClick::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return finish(false);
    QWidget::keyPressEvent(event);
}

}  // namespace grabwell
