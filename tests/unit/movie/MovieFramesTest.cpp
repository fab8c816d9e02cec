// SPDX-License-Identifier: GPL-3.0-or-later
// The stream format rules of the movie frames, and conversion into packed pixel formats.
#include "tests/support/MovieSamples.h"
#include "grabwell/core/MovieFrames.h"

#include <gtest/gtest.h>

#include <array>

using grabwell::DibBlocks;
using grabwell::StreamFormat;

namespace {

// An info header and a colour table of `colours` entries: those given (blue, green, red), the
// rest a grey-green far from the test colours.
std::vector<std::uint8_t> infoBlock(int width, int height, int bits, std::uint32_t compression = 0, int colours = 0,
                                    const std::vector<std::array<std::uint8_t, 3>>& given = {})
{
    std::vector<std::uint8_t> v;
    auto put = [&](std::uint32_t x, int bytes) {
        for (int i = 0; i < bytes; ++i)
            v.push_back(std::uint8_t(x >> (8 * i)));
    };
    put(40, 4);
    put(std::uint32_t(width), 4);
    put(std::uint32_t(height), 4);
    put(1, 2);
    put(std::uint32_t(bits), 2);
    put(compression, 4);
    for (int field = 0; field < 5; ++field)  // size of the image, resolution, colours used and important
        put(0, 4);
    for (int k = 0; k < colours; ++k) {
        const std::array<std::uint8_t, 3> c = std::size_t(k) < given.size() ? given[std::size_t(k)]
                                                                            : std::array<std::uint8_t, 3>{0, 128, 0};
        v.insert(v.end(), {c[0], c[1], c[2], 0});
    }
    return v;
}

}  // namespace

TEST(MovieFrames, OnlyAFrameOfTheStreamsOwnFormatGoesInAsItIs)
{
    const auto s = samples::makeSeries(6, 4, 8, 1, 3);
    const StreamFormat stream{s.format, s.frames[0].size()};
    struct Case {
        const char* name;
        std::size_t at;         // byte of the header block changed (0: none)
        std::int64_t bitsSize;  // pixel block size of the frame
        bool matches;
    } cases[] = {
        {"same", 0, std::int64_t(s.frames[0].size()), true},
        {"width", 4, std::int64_t(s.frames[0].size()), false},
        {"height", 8, std::int64_t(s.frames[0].size()), false},
        {"bitCount", 14, std::int64_t(s.frames[0].size()), false},
        {"compression", 16, std::int64_t(s.frames[0].size()), false},
        {"colourTable", 40 + 4 * 17, std::int64_t(s.frames[0].size()), false},
        {"pixelBlockSize", 0, std::int64_t(s.frames[0].size()) - 4, false},
        {"resolution only", 24, std::int64_t(s.frames[0].size()), true},
    };
    for (const Case& c : cases) {
        auto info = s.format;
        if (c.at)
            info[c.at] ^= 0x01;
        const DibBlocks frame{info, {s.frames[0].data(), std::size_t(c.bitsSize)}};
        EXPECT_EQ(grabwell::matchesStreamFormat(stream, frame), c.matches) << c.name;
    }
}

TEST(MovieFrames, StreamFormatsFramesCanBeConvertedTo)
{
    struct Case {
        int bits;
        std::uint32_t compression;
        int width;
        bool shortPixels;
        bool convertible;
    } cases[] = {
        {1, 0, 5, false, true},   {4, 0, 5, false, true},  {8, 0, 5, false, true},  {16, 0, 5, false, true},
        {24, 0, 5, false, true},  {32, 0, 5, false, true}, {8, 1, 5, false, false},  // RLE8
        {24, 0, 0, false, false}, {24, 0, 5, true, false},
    };
    for (const Case& c : cases) {
        const auto info = infoBlock(c.width, 3, c.bits, c.compression, c.bits <= 8 ? 1 << c.bits : 0);
        const std::size_t rows = std::size_t(((c.width * c.bits + 31) / 32) * 4 * 3);
        EXPECT_EQ(grabwell::isConvertibleStreamFormat({info, c.shortPixels ? rows - 1 : rows}), c.convertible)
            << c.bits << " bits, compression " << c.compression << ", width " << c.width;
    }
}

TEST(MovieFrames, PackedPaletteFormatsGetTheNearestColourIndexes)
{
    // A 4-bit and a 1-bit stream of 3 × 2; the frame is 24-bit 2 × 2 with colours near the
    // stream's palette entries, so one column and nothing of the frame's rows is left black.
    const std::uint8_t frameRows[2][8] = {
        {250, 5, 5, 10, 10, 10, 0, 0},     // bottom row: (B,G,R) near blue, near black
        {5, 5, 250, 240, 240, 240, 0, 0},  // top row: near red, near white
    };
    const auto frameInfo = infoBlock(2, 2, 24);
    const DibBlocks frame{frameInfo, {&frameRows[0][0], sizeof frameRows}};

    struct Case {
        int bits;
        std::vector<std::uint8_t> expected;  // rows bottom first, 4 bytes each
    } cases[] = {
        // palette 0 black, 1 white, 2 red, 3 blue: top row red white black, bottom row blue black black
        {4, {0x30, 0x00, 0, 0, 0x21, 0x00, 0, 0}},
        // palette 0 black, 1 white: red and blue are nearest black
        {1, {0x00, 0, 0, 0, 0x40, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const auto info = infoBlock(3, 2, c.bits, 0, 1 << c.bits,
                                    {{0, 0, 0}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}});
        const StreamFormat stream{info, 8};
        EXPECT_EQ(grabwell::convertFrame(stream, frame), c.expected) << c.bits << " bits";
    }
}
