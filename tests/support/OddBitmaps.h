// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bitmap files of every form the readers meet, made at test time, and broken copies of them:
// every depth, RLE8 and RLE4, bit fields, core headers, top-down rows; each truncated at every
// eighth of its length and with lying sizes, offsets and fields. Each well-formed file carries
// the pixels it stands for, so a test can check what a reader made of it. Header-only, no Qt.
#include "tests/support/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace oddbitmaps {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kWidth = 13;  // odd, so every depth pads its rows
inline constexpr int kHeight = 7;

// The colour of table entry i.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline Rgb paletteColour(int i)
{
    return {static_cast<std::uint8_t>(i * 5), static_cast<std::uint8_t>(255 - i), static_cast<std::uint8_t>(i * 3)};
}

// A well-formed file and the picture it holds, top row first.
struct Form {
    std::string name;
    Bytes bytes;
    int bitCount = 0;
    bool indexed = false;
    bool compressed = false;      // RLE
    std::vector<int> indexes;     // indexed: the index of each pixel
    std::vector<Rgb> colours;     // each pixel's colour
    std::size_t pixelOffset = 0;  // where the pixel data starts
    std::size_t rowBytes = 0;     // bytes of one stored row (uncompressed forms)
    bool topDown = false;
};

// A file that breaks a rule, with what it breaks.
struct Odd {
    std::string name;
    Bytes bytes;
};

using testsupport::put16;
using testsupport::put32;
inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

namespace detail {

inline int indexAt(int x, int y, int colours)
{
    return (x + 3 * y + x * y) % colours;
}

inline Rgb trueColourAt(int x, int y)
{
    return {static_cast<std::uint8_t>(x * 19 + y), static_cast<std::uint8_t>(y * 36 + 1),
            static_cast<std::uint8_t>(x * y * 3 + 7)};
}

// Keeps the top `bits` bits of each channel and widens them back the way a reader scales a field
// of that many bits to 8.
inline std::uint8_t quantise(std::uint8_t v, int bits)
{
    const std::uint32_t max = (1u << bits) - 1;
    const std::uint32_t field = v >> (8 - bits);
    return static_cast<std::uint8_t>((field * 255 + max / 2) / max);
}

// The headers of a file with a 40-byte info header (or a 12-byte core header), its table and
// masks; the caller appends the pixels and sets the sizes.
inline Bytes headers(int bitCount, std::uint32_t compression, bool core, bool topDown, int colours,
                     const std::uint32_t* masks)
{
    Bytes b(14);
    b[0] = 'B';
    b[1] = 'M';
    if (core) {
        put32(b, 14, 12);
        put16(b, 18, kWidth);
        put16(b, 20, kHeight);
        put16(b, 22, 1);
        put16(b, 24, static_cast<std::uint32_t>(bitCount));
        for (int i = 0; i < colours; ++i) {
            const Rgb c = paletteColour(i);
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
    } else {
        put32(b, 14, 40);
        put32(b, 18, kWidth);
        put32(b, 22, static_cast<std::uint32_t>(topDown ? -kHeight : kHeight));
        put16(b, 26, 1);
        put16(b, 28, static_cast<std::uint32_t>(bitCount));
        put32(b, 30, compression);
        put32(b, 46, static_cast<std::uint32_t>(colours));
        b.resize(54);
        if (masks) {
            for (int k = 0; k < 3; ++k)
                put32(b, 54 + 4 * static_cast<std::size_t>(k), masks[k]);
        }
        for (int i = 0; i < colours; ++i) {
            const Rgb c = paletteColour(i);
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
            b.push_back(0);
        }
    }
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
    return b;
}

inline void finish(Form& f, Bytes b)
{
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    if (get32(b, 14) == 40)
        put32(b, 34, static_cast<std::uint32_t>(b.size() - f.pixelOffset));
    f.bytes = std::move(b);
}

inline Form uncompressed(std::string name, int bitCount, bool core, bool topDown, const std::uint32_t* masks = nullptr)
{
    Form f;
    f.name = std::move(name);
    f.bitCount = bitCount;
    f.indexed = bitCount <= 8;
    f.topDown = topDown;
    const int colours = f.indexed ? 1 << bitCount : 0;
    Bytes b = headers(bitCount, masks ? 3 : 0, core, topDown, colours, masks);
    f.pixelOffset = b.size();
    f.rowBytes = static_cast<std::size_t>((kWidth * bitCount + 31) / 32 * 4);
    f.indexes.assign(kWidth * kHeight, 0);
    f.colours.assign(kWidth * kHeight, Rgb{});
    for (int stored = 0; stored < kHeight; ++stored) {
        const int y = topDown ? stored : kHeight - 1 - stored;
        Bytes row(f.rowBytes, 0);
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
            if (f.indexed) {
                const int i = indexAt(x, y, colours);
                f.indexes[at] = i;
                f.colours[at] = paletteColour(i);
                const int perByte = 8 / bitCount;
                const int shift = 8 - bitCount * (x % perByte + 1);
                row[static_cast<std::size_t>(x / perByte)] |= static_cast<std::uint8_t>(i << shift);
                continue;
            }
            Rgb c = trueColourAt(x, y);
            std::uint8_t* p = row.data() + static_cast<std::size_t>(x * bitCount / 8);
            if (bitCount == 24) {
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
            } else if (bitCount == 32) {
                const bool swapped = masks && masks[0] == 0x000000FF;  // red in the low byte
                p[0] = swapped ? c.r : c.b;
                p[1] = c.g;
                p[2] = swapped ? c.b : c.r;
                p[3] = 0x5A;  // the unused byte carries junk a reader must ignore
            } else {          // 16 bits: 5-5-5, or 5-6-5 with masks
                const bool six = masks && masks[1] == 0x07E0;
                c = {quantise(c.r, 5), quantise(c.g, six ? 6 : 5), quantise(c.b, 5)};
                const std::uint32_t v = six ? ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)
                                            : ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
                p[0] = static_cast<std::uint8_t>(v);
                p[1] = static_cast<std::uint8_t>(v >> 8);
            }
            f.colours[at] = c;
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    finish(f, std::move(b));
    return f;
}

// RLE8 or RLE4 with every kind of code: encoded runs, absolute runs (padded to 16 bits), end of
// line, a delta that skips pixels (left at index 0) and the end of the picture.
inline Form rle(std::string name, int bitCount)
{
    Form f;
    f.name = std::move(name);
    f.bitCount = bitCount;
    f.indexed = true;
    f.compressed = true;
    const int colours = 1 << bitCount;
    Bytes b = headers(bitCount, bitCount == 8 ? 1 : 2, false, false, colours, nullptr);
    f.pixelOffset = b.size();
    f.indexes.assign(kWidth * kHeight, 0);
    auto set = [&](int x, int stored, int i) {
        f.indexes[static_cast<std::size_t>((kHeight - 1 - stored) * kWidth + x)] = i;
    };
    const bool four = bitCount == 4;
    auto pack = [&](int a, int c) { return static_cast<std::uint8_t>(four ? (a << 4 | c) : a); };
    for (int stored = 0; stored < kHeight; ++stored) {
        if (stored == 3) {
            // A delta of (4, 1) from the start of this row: the row and the first 4 pixels of the
            // next stay at index 0.
            b.insert(b.end(), {0, 2, 4, 1});
            ++stored;
            const int a = 5 % colours;
            const int c = 9 % colours;
            b.insert(b.end(), {static_cast<std::uint8_t>(kWidth - 4), pack(a, c)});
            for (int x = 4; x < kWidth; ++x)
                set(x, stored, four ? ((x - 4) % 2 ? c : a) : a);
            b.insert(b.end(), {0, 0});
            continue;
        }
        // An encoded run of 5, then an absolute run of the rest.
        const int run = (stored + 1) % colours;
        const int run2 = (stored + 2) % colours;
        b.insert(b.end(), {5, pack(run, run2)});
        for (int x = 0; x < 5; ++x)
            set(x, stored, four ? (x % 2 ? run2 : run) : run);
        const int rest = kWidth - 5;
        b.insert(b.end(), {0, static_cast<std::uint8_t>(rest)});
        Bytes absolute;
        for (int k = 0; k < rest; ++k) {
            const int i = indexAt(5 + k, stored, colours);
            set(5 + k, stored, i);
            if (!four)
                absolute.push_back(static_cast<std::uint8_t>(i));
            else if (k % 2 == 0)
                absolute.push_back(static_cast<std::uint8_t>(i << 4));
            else
                absolute.back() = static_cast<std::uint8_t>(absolute.back() | i);
        }
        if (absolute.size() % 2)
            absolute.push_back(0);
        b.insert(b.end(), absolute.begin(), absolute.end());
        b.insert(b.end(), {0, 0});
    }
    b.insert(b.end(), {0, 1});
    f.colours.resize(f.indexes.size());
    for (std::size_t k = 0; k < f.indexes.size(); ++k)
        f.colours[k] = paletteColour(f.indexes[k]);
    finish(f, std::move(b));
    return f;
}

}  // namespace detail

// The well-formed forms.
inline std::vector<Form> forms()
{
    static const std::uint32_t mask565[3] = {0xF800, 0x07E0, 0x001F};
    static const std::uint32_t maskRgbx[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};
    std::vector<Form> all;
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        all.push_back(detail::uncompressed(std::to_string(bits) + " bits", bits, false, false));
        all.push_back(detail::uncompressed(std::to_string(bits) + " bits top-down", bits, false, true));
    }
    all.push_back(detail::uncompressed("16 bits 5-6-5 bit fields", 16, false, false, mask565));
    all.push_back(detail::uncompressed("32 bits bit fields, red low", 32, false, false, maskRgbx));
    all.push_back(detail::rle("RLE8", 8));
    all.push_back(detail::rle("RLE4", 4));
    for (int bits : {1, 4, 8, 24})
        all.push_back(detail::uncompressed(std::to_string(bits) + " bits core header", bits, true, false));
    return all;
}

// Every form truncated at each eighth of its length (0/8 to 7/8).
inline std::vector<Odd> truncated(const std::vector<Form>& from)
{
    std::vector<Odd> all;
    for (const Form& f : from) {
        for (int k = 0; k < 8; ++k) {
            const std::size_t n = f.bytes.size() * static_cast<std::size_t>(k) / 8;
            all.push_back({f.name + " cut at " + std::to_string(k) + "/8",
                           Bytes(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(n))});
        }
    }
    return all;
}

// Copies of a few forms with one field lying: sizes, offsets, dimensions, counts, kinds.
inline std::vector<Odd> lying(const std::vector<Form>& from)
{
    struct Lie {
        const char* name;
        std::size_t at;
        int bytes;
        std::uint32_t value;
    };
    static const Lie lies[] = {
        {"bfSize 0", 2, 4, 0},
        {"bfSize 4 GiB", 2, 4, 0xFFFFFFFF},
        {"bfSize below bfOffBits", 2, 4, 20},
        {"bfOffBits 0", 10, 4, 0},
        {"bfOffBits inside the header", 10, 4, 20},
        {"bfOffBits past the end", 10, 4, 0xFFFFFFF0},
        {"biSize 0", 14, 4, 0},
        {"biSize 13", 14, 4, 13},
        {"biSize 124", 14, 4, 124},
        {"biSize 4 GiB", 14, 4, 0xFFFFFFFF},
        {"biWidth 0", 18, 4, 0},
        {"biWidth -13", 18, 4, static_cast<std::uint32_t>(-13)},
        {"biWidth 65549", 18, 4, 65536 + 13},
        {"biWidth 2^31-1", 18, 4, 0x7FFFFFFF},
        {"biHeight 0", 22, 4, 0},
        {"biHeight -2^31", 22, 4, 0x80000000},
        {"biHeight 2^31-1", 22, 4, 0x7FFFFFFF},
        {"biHeight 70000", 22, 4, 70000},
        {"biPlanes 0", 26, 2, 0},
        {"biPlanes 2", 26, 2, 2},
        {"biBitCount 0", 28, 2, 0},
        {"biBitCount 2", 28, 2, 2},
        {"biBitCount 7", 28, 2, 7},
        {"biBitCount 64", 28, 2, 64},
        {"biBitCount 65535", 28, 2, 0xFFFF},
        {"biCompression JPEG", 30, 4, 4},
        {"biCompression PNG", 30, 4, 5},
        {"biCompression 99", 30, 4, 99},
        {"biCompression RLE8", 30, 4, 1},
        {"biCompression RLE4", 30, 4, 2},
        {"biCompression bit fields", 30, 4, 3},
        {"biSizeImage 4 GiB", 34, 4, 0xFFFFFFFF},
        {"biClrUsed 1", 46, 4, 1},
        {"biClrUsed 300", 46, 4, 300},
        {"biClrUsed 16384", 46, 4, 16384},
        {"biClrUsed 4 GiB", 46, 4, 0xFFFFFFFF},
        {"biClrImportant 4 GiB", 50, 4, 0xFFFFFFFF},
        {"first mask 0", 54, 4, 0},
        {"first mask all ones", 54, 4, 0xFFFFFFFF},
    };
    std::vector<Odd> all;
    for (const Form& f : from) {
        const bool picked = f.name == "1 bits" || f.name == "8 bits" || f.name == "24 bits top-down" ||
                            f.name == "16 bits 5-6-5 bit fields" || f.name == "RLE8" || f.name == "RLE4" ||
                            f.name == "8 bits core header";
        if (!picked)
            continue;
        for (const Lie& lie : lies) {
            Odd o{f.name + ", " + lie.name, f.bytes};
            if (lie.bytes == 2)
                put16(o.bytes, lie.at, lie.value);
            else
                put32(o.bytes, lie.at, lie.value);
            all.push_back(std::move(o));
        }
    }
    // RLE codes that run past the row, the picture and the data.
    const auto rleOf = [&](const char* name) -> const Form& {
        for (const Form& f : from)
            if (f.name == name)
                return f;
        return from.front();
    };
    for (const char* name : {"RLE8", "RLE4"}) {
        const Form& f = rleOf(name);
        const auto pixels = [&](Bytes codes) {
            Bytes b(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(f.pixelOffset));
            b.insert(b.end(), codes.begin(), codes.end());
            put32(b, 2, static_cast<std::uint32_t>(b.size()));
            return b;
        };
        all.push_back({std::string(name) + ", a run past the row", pixels({255, 0x12, 255, 0x34, 0, 0, 0, 1})});
        all.push_back(
            {std::string(name) + ", deltas past the picture", pixels({0, 2, 255, 255, 0, 2, 255, 255, 3, 0x11, 0, 1})});
        all.push_back({std::string(name) + ", an absolute run past the data", pixels({0, 200, 1, 2, 3})});
        all.push_back({std::string(name) + ", a delta cut short", pixels({0, 2, 5})});
        all.push_back({std::string(name) + ", no end of picture", pixels({4, 1, 0, 0, 4, 1})});
        all.push_back({std::string(name) + ", ends of line only", pixels(Bytes(4000, 0))});
    }
    return all;
}

}  // namespace oddbitmaps
