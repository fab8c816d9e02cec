// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A top-level window that another program destroys (XDestroyWindow, as a crashed desktop or a
// window-killing tool does) is closed as if its user had closed it, so the program ends its work
// the way closing ends it instead of running on without a window. Qt itself does not notice.
class QWindow;

namespace platform::x11 {

// Watches `window` (shown, on xcb; elsewhere nothing happens) for its X window's destruction and
// then closes it, once, from the event loop. The watch ends with the window.
void closeWhenDestroyedFromOutside(QWindow* window);

}  // namespace platform::x11
