// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/X11CaptureSource.h"

#include "platform/x11/Grab.h"
#include "platform/x11/Outline.h"
#include "platform/x11/Pointer.h"
#include "platform/x11/Repaint.h"
#include "platform/x11/Windows.h"

namespace platform::capture {

namespace {

// Answers the capture interface by passing each question to the functions of platform/x11 and
// converting between their types and Qt's. The source keeps no state of its own, so answers
// reflect the moment of the call; only an outline object holds something, its own x11::Outline.
// Rectangles need care: an x11::Rect is built from four edges, a QRect from a corner and a size.
QRect toQRect(const x11::Rect& r)
{
    return {r.left, r.top, r.width(), r.height()};
}

// An empty answer stays empty, so callers can tell a window without a rectangle from one whose
// rectangle has no area.
std::optional<QRect> toQRect(const std::optional<x11::Rect>& r)
{
    if (!r)
        return std::nullopt;
    return toQRect(*r);
}

class X11Outline final : public ScreenOutline {
public:
    void begin() override { m_outline.begin(); }
    void draw(const QRect& r) override
    {
        // The far edges are left plus width and top plus height, not right() and bottom(), which
        // in QRect lie one pixel less: left 10 and width 100 give 110, while right() gives 109.
        m_outline.draw(x11::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    void end() override { m_outline.end(); }

private:
    x11::Outline m_outline;
};

}  // namespace

Capabilities X11CaptureSource::capabilities() const
{
    // Asked anew at each call, and all five abilities follow it together. Members not named below,
    // such as desktopChooser, keep their defaults.
    const bool connected = x11::connection() != nullptr;
    return {.pickWindows = connected,
            .grabInsideFrame = connected,
            .repaint = connected,
            .outline = connected,
            .pointerImage = connected};
}

QPoint X11CaptureSource::pointerPosition()
{
    const x11::Point p = x11::pointerPosition();
    return {p.x, p.y};
}

// Unlike pointerPosition(), which has to return some point, this can answer that there is none.
std::optional<QPoint> X11CaptureSource::pointerOnScreen()
{
    const std::optional<x11::Point> p = x11::pointerOnScreen();
    if (!p)
        return std::nullopt;
    return QPoint(p->x, p->y);
}

WindowId X11CaptureSource::windowFromPoint(QPoint p)
{
    return x11::windowFromPoint({p.x(), p.y()});
}

WindowId X11CaptureSource::topLevelWindow(WindowId w)
{
    const WindowId client = x11::clientWindowOf(w);
    // Where no client window is found the id comes back unchanged, so a nonzero id never turns
    // into 0 here.
    return client != 0 ? client : w;
}

std::optional<QRect> X11CaptureSource::windowRect(WindowId w)
{
    return toQRect(x11::windowRect(w));
}

std::optional<QRect> X11CaptureSource::clientRect(WindowId w)
{
    return toQRect(x11::clientRect(w));
}

bool X11CaptureSource::isWindow(WindowId w)
{
    return x11::isWindow(w);
}

bool X11CaptureSource::isViewable(WindowId w)
{
    return x11::isViewable(w);
}

bool X11CaptureSource::isViewableWithFrame(WindowId w)
{
    return x11::isViewableWithFrame(w);
}

bool X11CaptureSource::windowManagerRunning()
{
    return x11::windowManagerRunning();
}

bool X11CaptureSource::grabRect(const QRect& rect, QImage& target)
{
    return x11::grabRootRect(rect, target);
}

std::optional<PointerImage> X11CaptureSource::pointerImage()
{
    std::optional<x11::CursorImage> cursor = x11::cursorImage();
    if (!cursor)
        return std::nullopt;
    return PointerImage{std::move(cursor->image), QPoint(cursor->left, cursor->top)};
}

std::vector<PaletteEntry> X11CaptureSource::paletteEntries(std::size_t maxEntries)
{
    std::vector<PaletteEntry> entries;
    for (const x11::ColormapEntry& e : x11::systemPaletteEntries(maxEntries)) {
        // The values are matched by position, so their order must follow the member order of
        // PaletteEntry.
        entries.push_back({e.red, e.green, e.blue, e.flags});
    }
    return entries;
}

std::unique_ptr<ScreenOutline> X11CaptureSource::makeOutline()
{
    return std::make_unique<X11Outline>();
}

void X11CaptureSource::repaint(WindowId w)
{
    x11::requestRepaint(w);
}

void X11CaptureSource::repaintArea(const QRect& area)
{
    // Far edges are computed as in X11Outline::draw: an area at (5, 5) of 20 by 10 becomes the
    // edges 5, 5, 25, 15.
    x11::requestRepaint(x11::Rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
}

// Asks nobody and returns at once, so the callback is unused. The root window's id stands for the
// whole screen, and the caller can use it like any other window id; a root of 0 is reported as a
// failure.
ChooserAnswer X11CaptureSource::askWholeScreen(const std::function<bool()>&)
{
    const WindowId root = x11::rootWindow();
    if (root == 0)
        return {ChooserOutcome::Failed, 0, QStringLiteral("There is no screen to capture.")};
    return {ChooserOutcome::Picture, root, {}};
}

}  // namespace platform::capture
