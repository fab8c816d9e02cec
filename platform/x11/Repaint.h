// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Asking windows to repaint themselves.
#include "platform/x11/Windows.h"

namespace platform::x11 {

// Asks `w` to repaint the whole of its window rectangle (a top-level's frame included), its
// child windows and whatever else shows there too: a covering override-redirect window without
// a background is mapped over the rectangle and unmapped at once, which exposes everything
// under it. An expose of `w` alone would leave its child windows (a clock's face) as they were.
// For window 0 the rectangle is the whole screen. A window that no longer exists changes
// nothing and reports nothing.
void requestRepaint(WindowId w);

// The same for a rectangle of the screen: every window showing there repaints that part.
void requestRepaint(const Rect& area);

}  // namespace platform::x11
