// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixels of the screen as it shows them, taken from the root window over a rectangle (MIT-SHM
// where the server offers it, a plain GetImage otherwise), and the screen's palette.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

namespace platform::x11 {

// Fills `target` (RGB32 or Indexed8, its size the rectangle's) with the root's pixels at `rect`
// (root coordinates). Only the part on the screen is read; the rest is black. For an Indexed8
// target the pixels are the colormap indices of a PseudoColor screen. Returns false, leaving
// `target` as it was, when there is no X connection or the server refused the read.
bool grabRootRect(const QRect& rect, QImage& target);

// One colormap entry: 8-bit red, green, blue and flags (always 0).
struct ColormapEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

// The default colormap's first `entries` cells (at most `maxEntries`) when the root visual is
// PseudoColor; empty on every other visual and without an X connection.
std::vector<ColormapEntry> systemPaletteEntries(std::size_t maxEntries = 256);

// Whether the grab can use MIT-SHM on this connection.
bool sharedMemoryAvailable();

}  // namespace platform::x11
