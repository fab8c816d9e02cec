#include "platform/x11/Repaint.h"

#include "platform/x11/Xcb.h"

namespace platform::x11 {

namespace {

// Maps and unmaps a screen-sized override-redirect window without a background: nothing is
// drawn, and the unmap exposes, and so repaints, every window under it.
void repaintScreen(xcb_connection_t* c, xcb_screen_t* s) {
    const xcb_window_t cover = xcb_generate_id(c);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, cover, s->root, 0, 0, s->width_in_pixels,
                      s->height_in_pixels, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, cover);
    xcb_unmap_window(c, cover);
    xcb_destroy_window(c, cover);
    xcb_flush(c);
}

}  // namespace

void requestRepaint(WindowId w) {
    xcb_connection_t* c = connection();
    xcb_screen_t* s = defaultScreen();
    if (c == nullptr || s == nullptr) return;
    if (w == 0) {
        repaintScreen(c, s);
        return;
    }
    // Clearing the whole area to the background with exposures on sends the window an expose
    // of all of it. A window that is gone answers BadWindow, which is taken and dropped here.
    succeeded(c, xcb_clear_area_checked(c, 1, w, 0, 0, 0, 0));
}

}  // namespace platform::x11
