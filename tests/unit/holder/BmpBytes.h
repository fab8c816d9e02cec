// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds bitmap files byte by byte for the Holder's tests, so each field can be set (or broken)
// on its own.
#include "tests/support/LittleEndian.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace holdertest {

struct BmpShape {
    // The defaults describe a 4 x 3 picture of 24 bits stored bottom row first.
    int width = 4;
    int height = 3;  // negative: rows stored top first
    int bitCount = 24;
    // Colour of pixel (x, y), y = 0 the top row, as 0xRRGGBB. For 1, 4 and 8 bits it is a palette
    // index instead; the palette entry i is colourOf(i) of `palette`.
    std::function<std::uint32_t(int x, int y)> pixel = [](int x, int y) {
        // Pixel (1, 2) gives 0x287833. From x = 7 the red term exceeds eight bits (280), and the
        // stored bytes keep only its low part; from y = 5 the green term (300) sets a bit of red.
        return static_cast<std::uint32_t>(((x * 40) << 16) | ((y * 60) << 8) | 0x33);
    };
    std::function<std::uint32_t(int i)> palette = [](int i) {
        // Entry 2 is 0x0E1AFD. Blue falls by one with each index, so no two of the 256 entries
        // share a colour and a wrong index shows.
        return static_cast<std::uint32_t>(((i * 7) & 0xff) << 16 | ((i * 13) & 0xff) << 8 | ((255 - i) & 0xff));
    };
};

using testsupport::put16;
using testsupport::put32;

inline std::vector<std::uint8_t> makeBmp(const BmpShape& s)
{
    const int rows = s.height < 0 ? -s.height : s.height;
    // Rows are padded to whole groups of four bytes. Five pixels of 24 bits are 120 bits: (120 +
    // 31) / 32 = 4 groups, so 16 bytes with one of padding.
    const size_t rowBytes = static_cast<size_t>(((s.width * s.bitCount + 31) / 32) * 4);
    const size_t colours = s.bitCount <= 8 ? (size_t{1} << s.bitCount) : 0;
    // 54 is the 14-byte file header plus the 40-byte info header; the palette follows with four
    // bytes an entry.
    const size_t offBits = 54 + 4 * colours;
    // The zeros matter: they leave compression and the colour count at 0, fill the row padding,
    // and let the 1- and 4-bit cases below OR their pixels in.
    std::vector<std::uint8_t> b(offBits + rowBytes * static_cast<size_t>(rows), 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    put32(b, 10, static_cast<std::uint32_t>(offBits));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(s.width));
    put32(b, 22, static_cast<std::uint32_t>(s.height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<unsigned>(s.bitCount));
    put32(b, 34, static_cast<std::uint32_t>(rowBytes * static_cast<size_t>(rows)));
    for (size_t i = 0; i < colours; ++i) {
        const std::uint32_t c = s.palette(static_cast<int>(i));
        // Palette entries are stored blue, green, red; the fourth byte stays 0.
        b[54 + 4 * i] = static_cast<std::uint8_t>(c);
        b[54 + 4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
        b[54 + 4 * i + 2] = static_cast<std::uint8_t>(c >> 16);
    }
    for (int y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first: with 3 rows, y = 0 goes to stored row 2.
        const int stored = s.height > 0 ? rows - 1 - y : y;
        std::uint8_t* row = b.data() + offBits + rowBytes * static_cast<size_t>(stored);
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t v = s.pixel(x, y);
            switch (s.bitCount) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 10 is bit 5 of byte 1.
                row[x / 8] = static_cast<std::uint8_t>(row[x / 8] | ((v & 1u) << (7 - x % 8)));
                break;
            case 4:
                row[x / 2] = static_cast<std::uint8_t>(row[x / 2] | ((v & 15u) << (x % 2 ? 0 : 4)));
                break;
            case 8:
                row[x] = static_cast<std::uint8_t>(v);
                break;
            case 16: {
                // Five bits of each channel are kept, 5-5-5 with the top bit unused: 0xFF becomes
                // 31.
                const unsigned r = (v >> 19) & 31u, g = (v >> 11) & 31u, bl = (v >> 3) & 31u;
                const unsigned w = (r << 10) | (g << 5) | bl;
                row[2 * x] = static_cast<std::uint8_t>(w);
                row[2 * x + 1] = static_cast<std::uint8_t>(w >> 8);
                break;
            }
            default: {
                // For 24 and 32 bits. The fourth byte of a 32-bit pixel stays 0.
                const int step = s.bitCount / 8;
                row[step * x] = static_cast<std::uint8_t>(v);
                row[step * x + 1] = static_cast<std::uint8_t>(v >> 8);
                row[step * x + 2] = static_cast<std::uint8_t>(v >> 16);
            }
            }
        }
    }
    return b;
}

// A solid image of `colour` (0xRRGGBB), `width` × `height`, 24 bits.
inline std::vector<std::uint8_t> solid(int width, int height, std::uint32_t colour)
{
    BmpShape shape;
    shape.width = width;
    shape.height = height;
    shape.pixel = [colour](int, int) { return colour; };
    return makeBmp(shape);
}

inline void writeBytes(const QString& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline QByteArray toByteArray(const std::vector<std::uint8_t>& bytes)
{
    // This constructor copies the bytes, so the result doesn't depend on the vector's lifetime.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

}  // namespace holdertest
