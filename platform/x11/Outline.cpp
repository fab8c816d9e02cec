// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Outline.h"

#include "platform/pixels/Channel.h"
#include "platform/x11/Xcb.h"

#include <QPainter>
#include <QRasterWindow>
#include <QRegion>

#include <algorithm>
#include <bit>

namespace platform::x11 {

namespace {

// Shows and removes a navy frame on the screen by one of two methods, which begin() chooses and
// draw() follows until the next begin(). The constructor creates the graphics context once, and
// begin() gives it the current pen colour. Both ways of drawing work as a toggle and take their
// shape from outlineBands(), so a frame is removed only by the rectangle that drew it. Until
// begin() has succeeded the mode is None and draw() does nothing.
constexpr int kPenWidth = 4;
constexpr int kNavyRed = 0, kNavyGreen = 0, kNavyBlue = 128;

// The pixel value of navy on the root's visual: composed from the channel masks on a
// true-colour display, allocated in the default colormap otherwise.
std::uint32_t navyPixel(xcb_connection_t* c, xcb_screen_t* s)
{
    const xcb_visualtype_t* v = rootVisual(s);
    if (v != nullptr && (v->_class == XCB_VISUAL_CLASS_TRUE_COLOR || v->_class == XCB_VISUAL_CLASS_DIRECT_COLOR)) {
        return pixels::compose(kNavyRed, v->red_mask) | pixels::compose(kNavyGreen, v->green_mask) |
               pixels::compose(kNavyBlue, v->blue_mask);
    }
    // The request takes 16-bit channels, and multiplying by 257 stretches 0..255 over 0..65535:
    // 128 becomes 32896.
    auto r = reply(c, xcb_alloc_color(c, s->default_colormap, kNavyRed * 257, kNavyGreen * 257, kNavyBlue * 257),
                   &xcb_alloc_color_reply);
    // When the colormap has no cell to give, black serves as the pen.
    return r ? r->pixel : s->black_pixel;
}

}  // namespace

std::vector<Rect> outlineBands(const Rect& r)
{
    if (r.isEmpty())
        return {};
    // At 8 pixels or less the opposite bands would meet or overlap; a side of 9 still leaves a
    // hole one pixel wide.
    if (r.width() <= 2 * kPenWidth || r.height() <= 2 * kPenWidth)
        return {r};
    // The side bands stop short of the top and bottom ones, because a corner drawn twice in
    // not-XOR would cancel itself. For 0,0,100,50 the top covers rows 0 to 4, the bottom 46 to 50
    // and the sides 4 to 46, ends exclusive.
    return {
        Rect{r.left, r.top, r.right, r.top + kPenWidth},                              // top
        Rect{r.left, r.bottom - kPenWidth, r.right, r.bottom},                        // bottom
        Rect{r.left, r.top + kPenWidth, r.left + kPenWidth, r.bottom - kPenWidth},    // left
        Rect{r.right - kPenWidth, r.top + kPenWidth, r.right, r.bottom - kPenWidth},  // right
    };
}

bool compositorRunning()
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(defaultScreenNumber());
    const xcb_atom_t atom = internAtom(c, name);
    if (atom == XCB_ATOM_NONE)
        return false;
    auto r = reply(c, xcb_get_selection_owner(c, atom), &xcb_get_selection_owner_reply);
    return r && r->owner != XCB_WINDOW_NONE;
}

// One outline under a compositing manager: a window the size of the outlined rectangle, shaped
// to the frame's bands, painted navy, override-redirect and transparent for input.
class Outline::OverlayFrame : public QRasterWindow {
public:
    explicit OverlayFrame(const Rect& r) : m_rect(r)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
        setGeometry(r.left, r.top, r.width(), r.height());
        QRegion shape;
        for (const Rect& band : outlineBands(r)) {
            // The mask is relative to the window, so the screen position of the rectangle is
            // subtracted from each band.
            shape += QRect(band.left - r.left, band.top - r.top, band.width(), band.height());
        }
        setMask(shape);
    }
    const Rect& rect() const { return m_rect; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Filling the whole window is enough, since the mask leaves only the bands visible.
        p.fillRect(QRect(0, 0, width(), height()), QColor(kNavyRed, kNavyGreen, kNavyBlue));
    }

private:
    Rect m_rect;
};

Outline::Outline()
{
    xcb_connection_t* c = connection();
    xcb_screen_t* s = defaultScreen();
    if (c == nullptr || s == nullptr)
        return;
    m_gc = xcb_generate_id(c);
    // The values must stand in the order of their mask bits. Black is only a starting colour that
    // begin() replaces.
    const std::uint32_t values[] = {XCB_GX_EQUIV, s->black_pixel, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
    xcb_create_gc(c, m_gc, s->root,
                  XCB_GC_FUNCTION | XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
}

Outline::~Outline()
{
    end();
    xcb_connection_t* c = connection();
    if (c != nullptr && m_gc != 0) {
        xcb_free_gc(c, m_gc);
        xcb_flush(c);
    }
}

void Outline::begin()
{
    // Frames left from an earlier round go first; if the mode changed, draw() could no longer
    // reach them.
    end();
    xcb_connection_t* c = connection();
    xcb_screen_t* s = defaultScreen();
    if (c == nullptr || s == nullptr || m_gc == 0) {
        m_mode = Mode::None;
        return;
    }
    // The choice holds until the next begin(), as an outline can only be erased by the method that
    // drew it.
    m_mode = compositorRunning() ? Mode::OverlayWindows : Mode::NotXorOnRoot;
    m_pixel = navyPixel(c, s);
    // GXequiv stores NOT (pen XOR screen), which undoes itself when repeated. With pen 0x80 over
    // 0x0F the first pass gives 0x70 and the second 0x0F again.
    const std::uint32_t values[] = {XCB_GX_EQUIV, m_pixel, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    xcb_change_gc(c, m_gc, XCB_GC_FUNCTION | XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE, values);
}

void Outline::draw(const Rect& r)
{
    switch (m_mode) {
    case Mode::NotXorOnRoot:
        drawNotXor(r);
        break;
    case Mode::OverlayWindows:
        toggleOverlay(r);
        break;
    case Mode::None:
        break;
    }
}

void Outline::end()
{
    // Destroying the frames closes their windows. The mode stays, so a later draw() still works.
    m_overlays.clear();
}

void Outline::drawNotXor(const Rect& r)
{
    xcb_connection_t* c = connection();
    if (c == nullptr)
        return;
    std::vector<xcb_rectangle_t> rects;
    const Rect screen = screenRect();
    for (const Rect& band : outlineBands(r)) {
        // X coordinates are 16-bit: keep what lies near the screen, the server clips the rest.
        const int left = std::clamp(band.left, -1, screen.right + 1);
        const int top = std::clamp(band.top, -1, screen.bottom + 1);
        const int right = std::clamp(band.right, -1, screen.right + 1);
        const int bottom = std::clamp(band.bottom, -1, screen.bottom + 1);
        // A band wholly off one side collapses to nothing: both its edges clamp to -1, or both to
        // one past the screen.
        if (right <= left || bottom <= top)
            continue;
        rects.push_back(xcb_rectangle_t{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                        static_cast<uint16_t>(right - left), static_cast<uint16_t>(bottom - top)});
    }
    if (rects.empty())
        return;
    xcb_poly_fill_rectangle(c, rootWindow(), m_gc, static_cast<uint32_t>(rects.size()), rects.data());
    // Requests wait in a buffer, so without the flush the outline would lag behind the pointer.
    xcb_flush(c);
}

void Outline::toggleOverlay(const Rect& r)
{
    // The match is exact: a rectangle that differs by one pixel adds a second frame.
    auto same = std::find_if(m_overlays.begin(), m_overlays.end(),
                             [&](const auto& frame) { return frame->rect() == r; });
    if (same != m_overlays.end()) {
        m_overlays.erase(same);
        return;
    }
    if (outlineBands(r).empty())
        return;
    auto frame = std::make_unique<OverlayFrame>(r);
    frame->show();
    frame->raise();
    m_overlays.push_back(std::move(frame));
}

}  // namespace platform::x11
