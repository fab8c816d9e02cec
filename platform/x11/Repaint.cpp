// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Repaint.h"

#include "platform/x11/Xcb.h"

#include <algorithm>

namespace platform::x11 {

namespace {

// Maps and unmaps an override-redirect window without a background over `area` (clipped to the
// screen): nothing is drawn, and the unmap exposes, and so repaints, every window under it.
void cover(xcb_connection_t* c, xcb_screen_t* s, const Rect& area)
{
    const int left = std::max(area.left, 0);
    const int top = std::max(area.top, 0);
    const int right = std::min(area.right, static_cast<int>(s->width_in_pixels));
    const int bottom = std::min(area.bottom, static_cast<int>(s->height_in_pixels));
    if (right <= left || bottom <= top)
        return;
    const xcb_window_t window = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, s->root, static_cast<std::int16_t>(left),
                      static_cast<std::int16_t>(top), static_cast<std::uint16_t>(right - left),
                      static_cast<std::uint16_t>(bottom - top), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);
    xcb_unmap_window(c, window);
    xcb_destroy_window(c, window);
    xcb_flush(c);
}

}  // namespace

void requestRepaint(WindowId w)
{
    xcb_connection_t* c = connection();
    xcb_screen_t* s = defaultScreen();
    if (c == nullptr || s == nullptr)
        return;
    if (w == 0) {
        cover(c, s, screenRect());
        return;
    }
    // A window that is gone has no rectangle: nothing to repaint.
    if (const auto r = windowRect(w))
        cover(c, s, *r);
}

void requestRepaint(const Rect& area)
{
    xcb_connection_t* c = connection();
    xcb_screen_t* s = defaultScreen();
    if (c == nullptr || s == nullptr)
        return;
    cover(c, s, area);
}

}  // namespace platform::x11
