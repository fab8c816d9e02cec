// SPDX-License-Identifier: GPL-3.0-or-later
// The reader's accept and refuse rules and the decoding of the file forms people have.
#include "tests/unit/bitmap/BmpBuilder.h"
#include "bitmap/BmpFormat.h"
#include "platform/error/Error.h"
#include "tests/support/FaultyDisks.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace bitmap;
using namespace bitmaptest;

namespace {

enum class Verdict { Empty, Accepted, NotAPicture };

// `info` (a file with a 40-byte info header) with a later, longer header of `size` bytes: the
// extra fields zero, the offsets moved. With `masks` the header holds bit-field masks at 40.
Bytes laterHeader(Bytes info, std::uint32_t size, std::vector<std::uint32_t> masks = {})
{
    info.insert(info.begin() + 54, size - 40, 0);
    put32(info, 14, size);
    put32(info, 10, static_cast<std::uint32_t>(info[10] | info[11] << 8) + size - 40);
    for (std::size_t k = 0; k < masks.size(); ++k) {
        put32(info, 54 + 4 * k, masks[k]);
    }
    put32(info, 2, static_cast<std::uint32_t>(info.size()));
    return info;
}

Verdict verdictOf(const Bytes& file)
{
    try {
        const DibDescription d = describeBitmapFile(file);
        return d.width == 0 && d.height == 0 ? Verdict::Empty : Verdict::Accepted;
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::InvalidPicture);
        return Verdict::NotAPicture;
    }
}

// Decoded pixels, top row first: indices for indexed images, 0xRRGGBB otherwise.
std::vector<std::uint32_t> decode(const Bytes& file)
{
    const DibDescription d = describeBitmapFile(file);
    const int bpp = d.indexed() ? 1 : 4;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(d.width * d.height * bpp));
    decodePixels(d, out.data(), d.width * bpp);
    std::vector<std::uint32_t> px;
    for (int i = 0; i < d.width * d.height; ++i) {
        if (d.indexed()) {
            px.push_back(out[static_cast<std::size_t>(i)]);
        } else {
            px.push_back(get32(&out[static_cast<std::size_t>(4 * i)]) & 0xFFFFFF);
        }
    }
    return px;
}

}  // namespace

TEST(Format, AcceptsAndRefusesByMagicAndHeaderSize)
{
    Bytes unknownSize = infoFile(2, 2, 24, 0, Bytes(16));
    put32(unknownSize, 14, 20);
    Bytes wrongMagic = infoFile(2, 2, 24, 0, Bytes(16));
    wrongMagic[1] = 'A';
    Bytes planes5 = infoFile(2, 2, 24, 0, Bytes(16));
    put16(planes5, 26, 5);  // the reader does not look at planes
    Bytes badBits = infoFile(2, 2, 7, 0, Bytes(16));
    Bytes jpeg = infoFile(2, 2, 24, 0, Bytes(16), 0, 4);
    Bytes huge = infoFile(2, 2, 24, 0, Bytes(16));
    put32(huge, 18, 1 << 20);
    put32(huge, 22, 1 << 20);
    struct Case {
        const char* name;
        Bytes file;
        Verdict verdict;
    };
    const Case cases[] = {
        {"0 bytes", {}, Verdict::Empty},
        {"info header", infoFile(2, 2, 24, 0, Bytes(16)), Verdict::Accepted},
        {"core header", coreFile(2, 2, 24, 0, Bytes(16)), Verdict::Accepted},
        {"planes 5", planes5, Verdict::Accepted},
        {"20-byte header", unknownSize, Verdict::NotAPicture},
        {"108-byte header", laterHeader(infoFile(2, 2, 24, 0, Bytes(16)), 108), Verdict::Accepted},
        {"124-byte header", laterHeader(infoFile(2, 2, 24, 0, Bytes(16)), 124), Verdict::Accepted},
        {"no BM", wrongMagic, Verdict::NotAPicture},
        {"one byte", Bytes{'B'}, Verdict::NotAPicture},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!'},
         Verdict::NotAPicture},
        {"7 bits", badBits, Verdict::NotAPicture},
        {"JPEG inside", jpeg, Verdict::NotAPicture},
        {"a trillion pixels", huge, Verdict::NotAPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(verdictOf(c.file), c.verdict);
    }
}

TEST(Format, DecodesTheFormsPeopleHave)
{
    // 16-bit 5-6-5 bit fields: masks behind the info header.
    Bytes fields = infoFile(2, 1, 16, 0, {}, 0, BI_BITFIELDS);
    Bytes masks(12);
    put32(masks, 0, 0xF800);
    put32(masks, 4, 0x07E0);
    put32(masks, 8, 0x001F);
    fields.insert(fields.begin() + 54, masks.begin(), masks.end());
    put32(fields, 10, 66);
    const Bytes fieldPixels = {0x00, 0xF8, 0x1F, 0x00};  // red, blue
    fields.insert(fields.end(), fieldPixels.begin(), fieldPixels.end());
    put32(fields, 2, static_cast<std::uint32_t>(fields.size()));

    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::uint32_t> pixels;
    };
    const Case cases[] = {
        // Bottom-up: the first stored row is the bottom one.
        {"24 bits bottom-up",
         infoFile(2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
         {0x090807, 0x0C0B0A, 0x030201, 0x060504}},
        {"24 bits top-down",
         infoFile(2, -2, 24, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}),
         {0x030201, 0x060504, 0x090807, 0x0C0B0A}},
        {"32 bits", infoFile(1, 2, 32, 0, {1, 2, 3, 0, 4, 5, 6, 0}), {0x060504, 0x030201}},
        {"16 bits 5-5-5", infoFile(2, 1, 16, 0, {0x00, 0x7C, 0xFF, 0x7F}), {0xFF0000, 0xFFFFFF}},
        {"16 bits 5-6-5", fields, {0xFF0000, 0x0000FF}},
        {"1 bit", infoFile(10, 1, 1, 2, {0xA5, 0xC0, 0, 0}), {1, 0, 1, 0, 0, 1, 0, 1, 1, 1}},
        {"4 bits", infoFile(3, 1, 4, 16, {0x12, 0x30, 0, 0}), {1, 2, 3}},
        {"8 bits", infoFile(3, 1, 8, 256, {7, 8, 9, 0}), {7, 8, 9}},
        {"core 24 bits", coreFile(1, 1, 24, 0, {1, 2, 3, 0}), {0x030201}},
        // RLE8: a run of 3 × 5, end of line, an absolute run of 3 (padded), end of bitmap.
        {"RLE8", infoFile(4, 2, 8, 256, {3, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1}, 0, BI_RLE8), {1, 2, 3, 0, 5, 5, 5, 0}},
        // RLE8 with a delta: skip 2 right, 1 up, then a run of 1 × 9.
        {"RLE8 delta", infoFile(4, 2, 8, 256, {0, 2, 2, 1, 1, 9, 0, 1}, 0, BI_RLE8), {0, 0, 9, 0, 0, 0, 0, 0}},
        // RLE4: a run of 3 alternating 1 and 2, then an absolute run of 3 nibbles 4 5 6.
        {"RLE4", infoFile(6, 1, 4, 16, {3, 0x12, 0, 3, 0x45, 0x60, 0, 1}, 0, BI_RLE4), {1, 2, 1, 4, 5, 6}},
        // The later header forms: the fields past the info header are skipped, and bit-field
        // masks are read from within the header.
        {"108-byte header, 24 bits", laterHeader(infoFile(1, 1, 24, 0, {1, 2, 3, 0}), 108), {0x030201}},
        {"124-byte header, 5-6-5 bit fields",
         laterHeader(infoFile(2, 1, 16, 0, {0x00, 0xF8, 0x1F, 0x00}, 0, BI_BITFIELDS), 124, {0xF800, 0x07E0, 0x001F}),
         {0xFF0000, 0x0000FF}},
        {"56-byte header, 32-bit fields in another order",
         laterHeader(infoFile(1, 1, 32, 0, {0x11, 0x22, 0x33, 0x00}, 0, BI_BITFIELDS), 56,
                     {0x000000FF, 0x0000FF00, 0x00FF0000}),
         {0x112233}},
        // A file that stops early: the missing pixels are 0.
        {"truncated", infoFile(2, 2, 24, 0, {1, 2, 3}), {0, 0, 0x030201, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.file), c.pixels);
    }
}

TEST(Format, WritesTheOneFormEverySaveWrites)
{
    // 3 × 2 at 4 bits: rows of 2 bytes padded to 4, bottom row first, 16 colours.
    const std::uint8_t indices[] = {1, 2, 3, 4, 5, 6};
    const RgbQuad colors[] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    ImageView view{3, 2, 4, PixelLayout::Indexed8, indices, 3, colors};
    const Bytes file = encodeBitmapFile(view);
    ASSERT_EQ(file.size(), 14u + 40 + 64 + 8);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(get32(&file[2]), file.size());
    EXPECT_EQ(get32(&file[6]), 0u);
    EXPECT_EQ(get32(&file[10]), 14u + 40 + 64);
    EXPECT_EQ(get32(&file[14]), 40u);
    EXPECT_EQ(get32(&file[18]), 3u);
    EXPECT_EQ(get32(&file[22]), 2u);
    EXPECT_EQ(get32(&file[26]), 1u | 4u << 16);
    EXPECT_EQ(get32(&file[30]), 0u);
    EXPECT_EQ(get32(&file[34]), 8u);
    for (std::size_t at = 38; at < 54; ++at) {
        EXPECT_EQ(file[at], 0) << at;
    }
    EXPECT_EQ(get32(&file[54]), 0x030201u);
    EXPECT_EQ(get32(&file[58]), 0x060504u);
    for (std::size_t at = 62; at < 118; ++at) {
        EXPECT_EQ(file[at], 0) << at;
    }
    const Bytes rows(file.begin() + 118, file.end());
    EXPECT_EQ(rows, (Bytes{0x45, 0x60, 0, 0, 0x12, 0x30, 0, 0}));
}

TEST(Format, TrueColourRowsOfEveryWidthKeepBlueGreenRedAndZeroPadding)
{
    for (int width = 1; width <= 21; ++width) {
        SCOPED_TRACE(width);
        const int height = 3;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 4));
        for (std::size_t i = 0; i < px.size(); ++i) {
            px[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0xFF : i * 5 + 1);
        }
        const ImageView view{width, height, 24, PixelLayout::Bgrx32, px.data(), width * 4, {}};
        const Bytes file = encodeBitmapFile(view);
        const auto row = static_cast<std::size_t>(rowBytes(width, 24));
        ASSERT_EQ(file.size(), 54 + row * height);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* stored = file.data() + 54 + row * static_cast<std::size_t>(height - 1 - y);
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_EQ(stored[3 * x + c], px[static_cast<std::size_t>((y * width + x) * 4 + c)])
                        << x << "," << y;
                }
            }
            for (std::size_t pad = static_cast<std::size_t>(width) * 3; pad < row; ++pad) {
                ASSERT_EQ(stored[pad], 0);
            }
        }
    }
}

TEST(Format, AWriteThatFailsIsAFileErrorNamingTheFile)
{
    ScratchDir dir;
    std::vector<std::uint8_t> px(64 * 64 * 4, 0x55);
    const ImageView view{64, 64, 24, PixelLayout::Bgrx32, px.data(), 64 * 4, {}};
    auto expectFileError = [&](const std::string& path) {
        try {
            writeBitmapFile(path, view);
            FAIL() << "no error for " << path;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::File);
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    };
    expectFileError(dir.file("no/such/folder/x.bmp"));

    // A file size limit below the file's size: the write fails part way (EFBIG). An earlier,
    // smaller save of that name stays as it was, and nothing else is left in the folder.
    std::vector<std::uint8_t> earlier(4 * 4 * 4, 0x22);
    writeBitmapFile(dir.file("big.bmp"), ImageView{4, 4, 24, PixelLayout::Bgrx32, earlier.data(), 16, {}});
    const auto earlierBytes = readFile(dir.file("big.bmp"));
    {
        const faults::FileSizeLimit small(5000);
        ASSERT_TRUE(small.set());
        expectFileError(dir.file("big.bmp"));
    }
    EXPECT_EQ(readFile(dir.file("big.bmp")), earlierBytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), {}), 1);
}
