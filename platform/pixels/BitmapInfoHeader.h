// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 40-byte bitmap info header, as a bitmap file and a movie's video stream format both begin
// with it. Its fields are naturally aligned, so memory and file agree (little-endian). Every
// field starts at 0: a writer states biSize and biPlanes itself.
#include <cstdint>

namespace platform::pixels {

struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

}  // namespace platform::pixels
