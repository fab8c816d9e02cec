// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows of the X display as the capture tool sees them: the pointer's position, the window
// under it, window and client rectangles and whether a window still exists. Everything goes
// through the Qt application's own X connection, so no second connection is opened.
//
// A window that vanishes between two requests is an expected failure: the functions answer
// "none" (0, std::nullopt, false) and never raise an X error that could end the program.
#include "platform/capture/WindowId.h"

#include <optional>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for the display
struct xcb_connection_t;

namespace platform::x11 {

using platform::capture::WindowId;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle in screen coordinates; right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return width() <= 0 || height() <= 0; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Qt's own X connection, or nullptr when the application does not run on X11 (offscreen tests).
xcb_connection_t* connection();
_XDisplay* display();

// The root window of the default screen, 0 without X.
WindowId rootWindow();

// The whole screen (the root's rectangle).
Rect screenRect();

// The pointer's position in screen coordinates; (0, 0) without X.
Point pointerPosition();
// The pointer's position when it is on the default screen; nullopt when it is on another screen
// of the display (or without X).
std::optional<Point> pointerOnScreen();

// The deepest mapped window at `p`, child windows included. A window manager's frame or
// decoration window is mapped to the client window it frames (the one with WM_STATE); windows
// with an empty input shape are passed over, as X itself does. The root when nothing else is
// there; 0 without X.
WindowId windowFromPoint(Point p);

// The window rectangle in screen coordinates: for a top-level client (one with WM_STATE) the
// frame the window manager shows around it: its frame window (the ancestor that is a child of
// the root) less any invisible resize borders, as _NET_FRAME_EXTENTS says, and less the shadow a
// program that decorates its own window draws (_GTK_FRAME_EXTENTS). For any other window its own
// rectangle, border included. nullopt when the window no longer exists.
std::optional<Rect> windowRect(WindowId w);

// The window's own inside (without border or frame) in screen coordinates; for a top-level
// client without the shadow it draws itself (_GTK_FRAME_EXTENTS). nullopt when the window no
// longer exists.
std::optional<Rect> clientRect(WindowId w);

// True while `w` names an existing window. False for 0.
bool isWindow(WindowId w);

// True while `w` is mapped and all its ancestors are (it can be seen on the screen). A window
// manager unmaps a client it iconifies.
bool isViewable(WindowId w);

// True while `w` can be seen and so can the window manager's frame around it (its ancestor that
// is a child of the root): a client that is being hidden is unmapped at once, its frame only
// once the window manager has taken it down.
bool isViewableWithFrame(WindowId w);

// True while a window manager runs on the default screen (it owns the WM_Sn selection): only
// then do iconify and restore requests get carried out.
bool windowManagerRunning();

// The frame ancestor of `w`: the window that is a child of the root and contains `w` (itself
// when it already is one). 0 when `w` is the root or does not exist.
WindowId topLevelAncestor(WindowId w);

// The window the window manager names active (_NET_ACTIVE_WINDOW on the root); 0 when it names
// none, or one that no longer exists, or without X.
WindowId activeWindow();

// The client window that holds `w`: `w` itself or its nearest ancestor with WM_STATE. 0 when
// there is none (the root, a frame, a window no window manager manages) or `w` is gone.
WindowId clientWindowOf(WindowId w);

// True when `w` carries the WM_STATE property, i.e. a window manager manages it as a client.
bool isClientWindow(WindowId w);

}  // namespace platform::x11
