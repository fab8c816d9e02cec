// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window id Grabwell passes around: a window of the capture source, an X window on X11.
// 0 means no window. Shown to the user in decimal.
#include <cstdint>

namespace platform::capture {

using WindowId = std::uint32_t;

}  // namespace platform::capture
