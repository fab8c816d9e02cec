#pragma once
// Asking windows to repaint themselves.
#include "platform/x11/Windows.h"

namespace platform::x11 {

// Asks `w` to repaint its whole area with its background erased (an expose of all of it). For
// window 0 every window on the screen repaints: a screen-sized override-redirect window is
// mapped and unmapped at once, which exposes everything under it. A window that no longer
// exists changes nothing and reports nothing.
void requestRepaint(WindowId w);

}  // namespace platform::x11
