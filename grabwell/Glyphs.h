// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool window's small pictures, drawn here in the 16 colours of the old palette.
#include <QImage>

namespace grabwell::glyphs {

QImage arrowPointer();       // 16 x 16: the set-window picker
QImage cameraWithPointer();  // 25 x 25: the capture picker
QImage cameraButton();       // 32 x 16: two images, normal and disabled, for Capture
QImage insideFrameButton();  // 16 x 16: a window with a title bar and a hatched inside
QImage repaintButton();      // 16 x 16: a framed window with strokes

}  // namespace grabwell::glyphs
