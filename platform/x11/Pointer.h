// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mouse pointer's picture as the X server shows it (the XFixes extension's cursor image).
#include <QImage>

#include <optional>

namespace platform::x11 {

struct CursorImage {
    QImage image;  // premultiplied ARGB, the cursor's size
    int left = 0;  // where the image's top left lies on the screen: the pointer's position
    int top = 0;   // less the cursor's hot spot
};

// The current cursor; nullopt without X, without the XFixes extension or when the server refuses.
std::optional<CursorImage> cursorImage();

}  // namespace platform::x11
