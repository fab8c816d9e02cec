// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Pointer.h"

#include "platform/x11/Windows.h"
#include "platform/x11/Xcb.h"

#include <xcb/xfixes.h>

#include <cstring>

namespace platform::x11 {
namespace {

// XFixes must be told the version its client speaks before its first request; once per
// connection.
bool xfixesReady(xcb_connection_t* c)
{
    static xcb_connection_t* asked = nullptr;
    static bool ready = false;
    if (asked == c)
        return ready;
    asked = c;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_xfixes_id);
    ready = false;
    if (extension == nullptr || extension->present == 0)
        return false;
    // Version 1 is the first with cursor images.
    auto version = reply(c, xcb_xfixes_query_version(c, 1, 0), &xcb_xfixes_query_version_reply);
    ready = version && version->major_version >= 1;
    return ready;
}

}  // namespace

std::optional<CursorImage> cursorImage()
{
    xcb_connection_t* c = connection();
    if (c == nullptr || !xfixesReady(c))
        return std::nullopt;
    auto r = reply(c, xcb_xfixes_get_cursor_image(c), &xcb_xfixes_get_cursor_image_reply);
    if (!r || r->width == 0 || r->height == 0)
        return std::nullopt;
    const int length = xcb_xfixes_get_cursor_image_cursor_image_length(r.get());
    if (length < static_cast<int>(r->width) * static_cast<int>(r->height))
        return std::nullopt;
    CursorImage cursor;
    cursor.image = QImage(r->width, r->height, QImage::Format_ARGB32_Premultiplied);
    if (cursor.image.isNull())
        return std::nullopt;
    // Each pixel is a 32-bit premultiplied ARGB value, rows without padding: Qt's own layout
    // of the format in the machine's byte order.
    const std::uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(r.get());
    for (int y = 0; y < r->height; ++y)
        std::memcpy(cursor.image.scanLine(y), pixels + static_cast<std::size_t>(y) * r->width,
                    static_cast<std::size_t>(r->width) * 4);
    cursor.left = r->x - r->xhot;
    cursor.top = r->y - r->yhot;
    return cursor;
}

}  // namespace platform::x11
