// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Grabbing what the screen shows of a window into a TBitmap, with the screen's palette, and the
// short wait with message handling that precedes a grab. Each grab reads through a capture
// source.
#include "bitmap/Bitmap.h"
#include "bitmap/Palette.h"
#include "platform/capture/CaptureSource.h"

#include <QRect>
#include <cstdint>

namespace bitmap {

using platform::capture::CaptureSource;
using platform::capture::WindowId;

// The screen's palette: on a PseudoColor display the default colormap's entries (at most 256),
// on a true-colour display a palette of 0 entries.
LogPalette CopySystemPalette(CaptureSource& source);

// Whether a grab shows the mouse pointer where it lies over the grabbed area.
enum class PointerInGrab { Left, Drawn };

// Fills `bitmap` with the pixels the screen shows of window `wnd`: with `wholeWindow` its window
// rectangle (a top-level's window-manager frame), otherwise its client area. The bitmap takes the
// rectangle's size even where it runs off the screen; only the read is clipped, the rest is black.
// Returns false, leaving the bitmap untouched, when the window does not exist (any more) or its
// rectangle is empty. With PointerInGrab::Drawn the pointer's picture, as the source gives it at
// the grab, is blended over the pixels at its hot spot (on a true-colour screen; a palette
// screen's picture is left without it).
bool GrabWindow(CaptureSource& source, WindowId wnd, TBitmap& bitmap, bool wholeWindow,
                PointerInGrab pointer = PointerInGrab::Left);

// The same for a rectangle of the screen in root coordinates.
bool GrabScreenRect(CaptureSource& source, const QRect& rect, TBitmap& bitmap,
                    PointerInGrab pointer = PointerInGrab::Left);

// Blends `pointer` over `picture`, whose top left lies at `origin` on the screen: only the part
// of the pointer over the picture shows. False, leaving the picture as it was, for a picture
// that is not true colour.
bool DrawPointer(QImage& picture, QPoint origin, const platform::capture::PointerImage& pointer);

// Handles pending messages at least once, then again and again until `milliseconds` have passed
// by the monotonic clock. No sleep: the program keeps answering while it waits.
void Delay(std::int16_t milliseconds);

}  // namespace bitmap
