// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/RegionSelect.h"

#include "bitmap/Grab.h"
#include "platform/capture/CaptureSource.h"
#include "platform/x11/Windows.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace grabwell {

namespace {

// The whole screen in screen pixels: the root window's rectangle, which spans every monitor.
QRect wholeScreen()
{
    const platform::x11::Rect root = platform::x11::screenRect();
    // An empty root rectangle means there is no X11 answer to use, so the size is worked out from
    // Qt's screens instead.
    if (!root.isEmpty())
        return {root.left, root.top, root.width(), root.height()};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    const QRect virtualArea = screen->virtualGeometry();
    const qreal ratio = screen->devicePixelRatio();
    // Qt gives the geometry in logical units, so it is scaled to pixels: a width of 1280 at ratio
    // 1.5 becomes 1920. The origin is set to 0, 0 whatever the virtual area's own origin is.
    return {0, 0, static_cast<int>(std::lround(virtualArea.width() * ratio)),
            static_cast<int>(std::lround(virtualArea.height() * ratio))};
}

// Screen pixels per logical unit. Painting divides by it and mouse positions are multiplied by it,
// so both must use this same value to stay aligned.
qreal screenRatio()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

// How often the keyboard grab is tried while the window manager and the server map the window.
constexpr int kGrabAttempts = 500;
// With 500 attempts 10 ms apart, trying goes on for about five seconds.
constexpr int kGrabRetryMs = 10;

}  // namespace

// m_edit takes its bounds from m_screen, not from the parameter, which has already been moved
// from. This needs m_screen to be initialised first, an order set by the member declarations.
RegionSelect::RegionSelect(bitmap::TBitmap screen, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint),
      m_screen(std::move(screen)), m_edit(QRect(0, 0, m_screen.Width(), m_screen.Height()))
{
    setObjectName(QStringLiteral("RegionSelect"));
    // Qt does not clear the background before painting, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    m_shown = m_screen.Image();
    // The ratio makes drawImage scale the picture down to logical units, so one picture pixel
    // falls on one screen pixel.
    m_shown.setDevicePixelRatio(screenRatio());
    setAccessibleName(tr("Region selection"));
    setAccessibleDescription(tr("Drag a rectangle over the picture of the screen; the arrow keys move it, "
                                "Shift with the arrow keys sizes it, Return captures it, and Escape or the right "
                                "button cancels."));
}

bool RegionSelect::grabScreen(platform::capture::CaptureSource& source, bitmap::TBitmap& screen,
                              bitmap::PointerInGrab pointer)
{
    const QRect area = wholeScreen();
    return !area.isEmpty() && bitmap::GrabScreenRect(source, area, screen, pointer);
}

void RegionSelect::open()
{
    const qreal ratio = screenRatio();
    // Rounding up keeps the last column and row covered: 1367 pixels at ratio 1.5 are 911.33
    // units, so the window is 912 wide.
    setGeometry(QRect(0, 0, static_cast<int>(std::ceil(m_screen.Width() / ratio)),
                      static_cast<int>(std::ceil(m_screen.Height() / ratio))));
    show();
    raise();
    activateWindow();
}

bitmap::TBitmap RegionSelect::picture() const
{
    bitmap::TBitmap cut;
    // With nothing selected the caller gets a default-constructed bitmap, so emptiness has to be
    // checked there.
    if (m_edit.isEmpty())
        return cut;
    cut.Assign(m_screen.Image().copy(m_edit.rect()));
    cut.SetPalette(m_screen.Palette());
    return cut;
}

QPoint RegionSelect::screenPixel(const QPointF& position) const
{
    const qreal ratio = screenRatio();
    // Rounding down picks the pixel that contains the point: 10.5 at ratio 1.5 is 15.75, which is
    // pixel 15.
    return {static_cast<int>(std::floor(position.x() * ratio)), static_cast<int>(std::floor(position.y() * ratio))};
}

void RegionSelect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_grabAttempts = 0;
    // The zero timer puts the first attempt off until control is back in the event loop, after
    // show() has done its work.
    QTimer::singleShot(0, this, [this] { takeInput(); });
}

// The window is not managed, so it gets no focus from a window manager: it takes the keyboard
// and the pointer itself, once the server shows it (a grab of a window not yet on the screen is
// refused). Only then is it named, which tells anyone watching that keys now reach it.
void RegionSelect::takeInput()
{
    // This also ends a chain of retries when the selection is finished or hidden while a timer is
    // pending.
    if (m_finished || !isVisible())
        return;
    QWindow* window = windowHandle();
    const bool keyboard = window != nullptr && window->setKeyboardGrabEnabled(true);
    const bool pointer = keyboard && window->setMouseGrabEnabled(true);
    if (!keyboard || !pointer) {
        // After the last attempt the window stays up without a title, and mouse events that reach
        // it still work.
        if (++m_grabAttempts < kGrabAttempts)
            QTimer::singleShot(kGrabRetryMs, this, [this] { takeInput(); });
        return;
    }
    setFocus(Qt::OtherFocusReason);
    setWindowTitle(tr("Select a region"));
}

void RegionSelect::finish(bool accepted)
{
    // Only the first call counts, so a later Escape or right click cannot emit a second signal.
    if (m_finished)
        return;
    m_finished = true;
    // Both grabs are released and the window is hidden before the signal, so directly connected
    // slots run with keyboard and pointer free.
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

void RegionSelect::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_shown);
    const qreal ratio = screenRatio();
    const QRect chosen = m_edit.rect();
    const QRectF shownChosen(chosen.x() / ratio, chosen.y() / ratio, chosen.width() / ratio, chosen.height() / ratio);
    // Everything but the rectangle is dimmed, so the rectangle shows the screen as it is.
    QRegion dimmed(rect());
    if (!m_edit.isEmpty())
        dimmed -= QRegion(shownChosen.toAlignedRect());
    painter.setClipRegion(dimmed);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    // The frame and the label can lie over the undimmed rectangle, so the clip has to go before
    // they are drawn.
    painter.setClipping(false);

    QString text;
    QRectF beside;
    if (m_edit.isEmpty()) {
        text = tr("Drag a rectangle. Arrows move it, Shift+arrows size it, Return captures it, Escape or the "
                  "right button cancels.");
    } else {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        // The frame runs just outside the selection: at ratio 1, columns 10 to 109 get lines at
        // columns 9 and 110.
        painter.drawRect(shownChosen.adjusted(-1, -1, 0, 0));
        text = tr("%1 × %2").arg(chosen.width()).arg(chosen.height());
    }
    const QFontMetrics metrics(font());
    const QSizeF box = QSizeF(metrics.horizontalAdvance(text), metrics.height()) + QSizeF(12, 6);
    if (m_edit.isEmpty()) {
        beside = QRectF(QPointF((width() - box.width()) / 2, 16), box);
    } else {
        // Below the rectangle's bottom left, or inside it where the screen ends first.
        QPointF at(shownChosen.left(), shownChosen.bottom() + 4);
        // For a height of 1080, a selection ending at 1070 and a box 22 high, 1074 + 22 passes the
        // end, so the label moves up to 1044.
        if (at.y() + box.height() > height())
            at.setY(shownChosen.bottom() - box.height() - 4);
        // The inner max keeps the upper bound from falling below zero when the text is wider than
        // the window, since std::clamp requires ordered bounds.
        at.setX(std::clamp(at.x(), 0.0, std::max(0.0, width() - box.width())));
        at.setY(std::max(0.0, at.y()));
        beside = QRectF(at, box);
    }
    painter.fillRect(beside, QColor(0, 0, 0, 190));
    painter.setPen(Qt::white);
    painter.drawText(beside, Qt::AlignCenter, text);
}

void RegionSelect::mousePressEvent(QMouseEvent* event)
{
    // The right button cancels as Escape does (also where the keyboard could not be taken).
    if (event->button() == Qt::RightButton)
        return finish(false);
    if (event->button() != Qt::LeftButton)
        return;
    m_edit.press(screenPixel(event->position()));
    update();
}

void RegionSelect::mouseMoveEvent(QMouseEvent* event)
{
    // Mouse tracking delivers moves with no button held as well, and those must not change the
    // selection.
    if (!m_edit.dragging())
        return;
    m_edit.dragTo(screenPixel(event->position()));
    update();
}

void RegionSelect::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_edit.dragging())
        return;
    m_edit.release(screenPixel(event->position()));
    update();
}

void RegionSelect::keyPressEvent(QKeyEvent* event)
{
    const bool sizing = (event->modifiers() & Qt::ShiftModifier) != 0;
    // The steps go to m_edit, which counts in picture pixels, so one key press is one captured
    // pixel at any display ratio.
    auto arrow = [&](int dx, int dy) {
        if (sizing)
            m_edit.resize(dx, dy);
        else
            m_edit.nudge(dx, dy);
        update();
    };
    switch (event->key()) {
    case Qt::Key_Escape:
        finish(false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return does nothing while the selection is empty or a drag is under way, and the window
        // stays open.
        if (!m_edit.isEmpty() && !m_edit.dragging())
            finish(true);
        return;
    case Qt::Key_Left:
        return arrow(-1, 0);
    case Qt::Key_Right:
        return arrow(1, 0);
    case Qt::Key_Up:
        return arrow(0, -1);
    case Qt::Key_Down:
        return arrow(0, 1);
    default:
        QWidget::keyPressEvent(event);
    }
}

}  // namespace grabwell
