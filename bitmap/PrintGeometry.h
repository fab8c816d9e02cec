// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a print puts the image on the page: the printed size for the two scalings and the
// centring, in the 16-bit arithmetic the printed result depends on. Display-free.
#include <cstdint>

namespace bitmap {

// The printed rectangle in printer pixels.
struct Placement {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t width = 0;   // DestWidth
    std::int16_t height = 0;  // DestHeight
    friend bool operator==(const Placement&, const Placement&) = default;
};

// (page − dest) div 2, the subtraction in 16-bit signed arithmetic, the division truncating.
std::int16_t centered(std::int16_t page, std::int16_t dest);

// Fitted: the whole image on the page at the largest scale r at which both sides fit, centred.
// The side that limits r fills the page; the other is the image's times r, to the nearest
// integer with halves to the even neighbour. Throws a Printer error for an image with no pixels.
Placement fitPlacement(std::int16_t pageWidth, std::int16_t pageHeight, std::int16_t width, std::int16_t height);

// Actual size: r = pageWidth / screenWidth for both sides, products truncated toward zero. Throws
// a Printer error for an image with no pixels or a screen width of 0.
Placement actualPlacement(std::int16_t pageWidth, std::int16_t pageHeight, std::int16_t screenWidth, std::int16_t width,
                          std::int16_t height);

}  // namespace bitmap
