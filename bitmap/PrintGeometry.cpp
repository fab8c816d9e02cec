// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/PrintGeometry.h"

#include "platform/error/Error.h"

#include <algorithm>
#include <cmath>

namespace bitmap {

namespace {

void requirePixels(std::int16_t width, std::int16_t height)
{
    if (width <= 0 || height <= 0) {
        throw platform::Error(platform::ErrorKind::Printer,
                              QT_TRANSLATE_NOOP("platform::Error", "The image is empty: there is nothing to print"));
    }
}

// Low 16 bits of an integral double, as the printed sizes are 16-bit values.
std::int16_t low16(double value)
{
    return static_cast<std::int16_t>(static_cast<std::int64_t>(value));
}

// Nearest integer, halves to the even neighbour, whatever rounding mode is in force.
double roundHalfEven(double value)
{
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff > 0.5) {
        return down + 1;
    }
    if (diff < 0.5) {
        return down;
    }
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

}  // namespace

std::int16_t centered(std::int16_t page, std::int16_t dest)
{
    const auto diff = static_cast<std::int16_t>(page - dest);
    return static_cast<std::int16_t>(diff / 2);
}

Placement fitPlacement(std::int16_t pageWidth, std::int16_t pageHeight, std::int16_t width, std::int16_t height)
{
    requirePixels(width, height);
    // The largest scale at which both sides fit: the page side that is reached first is filled,
    // the other side is the image's times that scale. Compared in integers (pageWidth / width
    // against pageHeight / height), so a tie is exact and either branch gives the same result.
    // A thin strip scaled down keeps at least one pixel across, so something is printed.
    Placement p;
    const std::int64_t acrossByWidth = static_cast<std::int64_t>(pageWidth) * height;
    const std::int64_t acrossByHeight = static_cast<std::int64_t>(pageHeight) * width;
    if (acrossByWidth <= acrossByHeight) {
        const double r = static_cast<double>(pageWidth) / width;
        p.width = pageWidth;
        p.height = low16(std::max(1.0, roundHalfEven(height * r)));
    } else {
        const double r = static_cast<double>(pageHeight) / height;
        p.height = pageHeight;
        p.width = low16(std::max(1.0, roundHalfEven(width * r)));
    }
    p.left = centered(pageWidth, p.width);
    p.top = centered(pageHeight, p.height);
    return p;
}

Placement actualPlacement(std::int16_t pageWidth, std::int16_t pageHeight, std::int16_t screenWidth, std::int16_t width,
                          std::int16_t height)
{
    requirePixels(width, height);
    if (screenWidth <= 0) {
        throw platform::Error(platform::ErrorKind::Printer,
                              QT_TRANSLATE_NOOP("platform::Error", "The screen width is not known"));
    }
    const double r = static_cast<double>(pageWidth) / screenWidth;
    Placement p;
    p.width = low16(std::trunc(width * r));
    p.height = low16(std::trunc(height * r));
    p.left = centered(pageWidth, p.width);
    p.top = centered(pageHeight, p.height);
    return p;
}

}  // namespace bitmap
