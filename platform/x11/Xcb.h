// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers over xcb for the modules of this folder: owned replies and errors, atoms.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::x11 {

struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};

// An xcb reply or error, released with free() as xcb requires.
template <typename T>
using XcbPtr = std::unique_ptr<T, FreeDeleter>;

// Logs, at debug level in the grabwell.x11 category, an X error that the caller takes as an
// ordinary failure (a window that vanished, a read off the screen) and drops: its code, the
// request that caused it and the resource it named. Nothing for nullptr.
void logDroppedError(const xcb_generic_error_t* error);

// Waits for the reply of `cookie` through `replyFn`; an X error (a vanished window, say) is
// taken here, logged at debug level and dropped, so it never reaches the event queue or any
// error handler. Returns nullptr on error.
template <typename Reply, typename Cookie>
XcbPtr<Reply> reply(xcb_connection_t* c, Cookie cookie,
                    Reply* (*replyFn)(xcb_connection_t*, Cookie, xcb_generic_error_t**))
{
    xcb_generic_error_t* error = nullptr;
    XcbPtr<Reply> r(replyFn(c, cookie, &error));
    XcbPtr<xcb_generic_error_t> ownedError(error);
    if (ownedError) {
        logDroppedError(ownedError.get());
        return nullptr;
    }
    return r;
}

// Checks a request sent with an xcb_*_checked call; true when it succeeded. The error, if any,
// is logged at debug level and dropped.
inline bool succeeded(xcb_connection_t* c, xcb_void_cookie_t cookie)
{
    XcbPtr<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    logDroppedError(error.get());
    return !error;
}

// The atom of `name`, interned once per name by the caller (cache the result); XCB_ATOM_NONE on
// failure.
xcb_atom_t internAtom(xcb_connection_t* c, std::string_view name, bool onlyIfExists = false);

// The default screen of Qt's connection, nullptr without X.
xcb_screen_t* defaultScreen();

// The visual of `screen`'s root window; nullptr when the screen does not list it.
const xcb_visualtype_t* rootVisual(const xcb_screen_t* screen);

// The number of that screen (the N of _NET_WM_CM_SN), 0 without X.
int defaultScreenNumber();

}  // namespace platform::x11
