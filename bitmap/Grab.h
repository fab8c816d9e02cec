#pragma once
// Grabbing what the screen shows of a window into a TBitmap, with the screen's palette, and the
// short wait with message handling that precedes a grab.
#include "bitmap/Bitmap.h"
#include "bitmap/Palette.h"

#include <QRect>
#include <cstdint>

namespace bitmap {

// An X11 window id.
using WindowId = std::uint32_t;

// The screen's palette: on a PseudoColor display the default colormap's entries (at most 256),
// on a true-colour display a palette of 0 entries.
LogPalette CopySystemPalette();

// Fills `bitmap` with the pixels the screen shows of window `wnd`: with `wholeWindow` its window
// rectangle (a top-level's window-manager frame), otherwise its client area. The bitmap takes the
// rectangle's size even where it runs off the screen; only the read is clipped, the rest is black.
// Returns false, leaving the bitmap untouched, when the window does not exist (any more) or its
// rectangle is empty.
bool GrabWindow(WindowId wnd, TBitmap& bitmap, bool wholeWindow);

// The same for a rectangle of the screen in root coordinates.
bool GrabScreenRect(const QRect& rect, TBitmap& bitmap);

// Handles pending messages at least once, then again and again until `milliseconds` have passed
// by the monotonic clock. No sleep: the program keeps answering while it waits.
void Delay(std::int16_t milliseconds);

}  // namespace bitmap
