// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11/Xcb.h"

#include "platform/log/Log.h"

#include <QDebug>

namespace platform::x11 {

namespace {

// The names of the core protocol's error codes these modules meet.
const char* errorName(std::uint8_t code)
{
    // The names returned are string literals, so they can be streamed into the log with nothing to
    // copy or free.
    switch (code) {
    case XCB_REQUEST:
        return "BadRequest";
    case XCB_VALUE:
        return "BadValue";
    case XCB_WINDOW:
        return "BadWindow";
    case XCB_PIXMAP:
        return "BadPixmap";
    case XCB_ATOM:
        return "BadAtom";
    case XCB_MATCH:
        return "BadMatch";
    case XCB_DRAWABLE:
        return "BadDrawable";
    case XCB_ACCESS:
        return "BadAccess";
    case XCB_ALLOC:
        return "BadAlloc";
    case XCB_G_CONTEXT:
        return "BadGC";
    case XCB_ID_CHOICE:
        return "BadIDChoice";
    case XCB_IMPLEMENTATION:
        return "BadImplementation";
    default:
        return "an extension's error";
    }
}

// The names of the core requests these modules make; extension requests go by their numbers.
const char* requestName(std::uint8_t major)
{
    switch (major) {
    case XCB_GET_WINDOW_ATTRIBUTES:
        return "GetWindowAttributes";
    case XCB_GET_GEOMETRY:
        return "GetGeometry";
    case XCB_QUERY_TREE:
        return "QueryTree";
    case XCB_GET_PROPERTY:
        return "GetProperty";
    case XCB_QUERY_POINTER:
        return "QueryPointer";
    case XCB_TRANSLATE_COORDINATES:
        return "TranslateCoordinates";
    case XCB_CLEAR_AREA:
        return "ClearArea";
    case XCB_GET_IMAGE:
        return "GetImage";
    case XCB_SEND_EVENT:
        return "SendEvent";
    // The word alone says little, but the log line prints the major and minor numbers right behind
    // it, so an unlisted request can read "request (130.1)".
    default:
        return "request";
    }
}

}  // namespace

// The error is only read here, and its memory stays with the caller, which holds it in an XcbPtr.
void logDroppedError(const xcb_generic_error_t* error)
{
    // succeeded() passes its error on without testing it, so null is the usual case of a request
    // that worked.
    if (error == nullptr)
        return;
    // Qt::hex stays in force until changed, so Qt::dec must follow the resource or the sequence
    // would print in hex too. A GetGeometry on a vanished window starts "X error 3 (BadWindow) for
    // GetGeometry (14.0)".
    qCDebug(platform::log::lcX11).nospace()
        << "X error " << error->error_code << " (" << errorName(error->error_code) << ") for "
        << requestName(error->major_code) << " (" << error->major_code << "." << error->minor_code << ") on resource 0x"
        << Qt::hex << error->resource_id << Qt::dec << ", sequence " << error->sequence
        << ": taken as a failure of the call";
}

}  // namespace platform::x11
