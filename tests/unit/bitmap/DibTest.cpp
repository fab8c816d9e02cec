// SPDX-License-Identifier: GPL-3.0-or-later
// TDIB: loading the files the program writes and the files it must survive.
#include "tests/unit/bitmap/BmpBuilder.h"
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"
#include "platform/error/Error.h"

#include <gtest/gtest.h>

using namespace bitmap;
using namespace bitmaptest;

namespace {

// The outcome of one load: the value LoadFromFile returned and a copy of the notices as they stood
// right after it.
struct Loaded {
    bool ok = false;
    std::vector<std::string> notices;
};

// `notices` must be the vector that the callback given to `dib` appends to; nothing here connects
// the two. The folder and its file are gone when this returns, so whatever a test checks
// afterwards has to be held in `dib` itself.
Loaded loadBytes(TDIB& dib, const Bytes& file, std::vector<std::string>& notices)
{
    ScratchDir dir;
    writeFile(dir.file("x.bmp"), file);
    Loaded r;
    r.ok = dib.LoadFromFile(dir.file("x.bmp"));
    r.notices = notices;
    return r;
}

// A file as every save writes it, of `bitCount` bits, with a recognisable pattern.
Bytes ownFile(int width, int height, int bitCount)
{
    // Four bytes a pixel are enough for both layouts; an indexed view has a stride of `width` and
    // covers just the first width × height bytes. As 7 is odd, the pattern takes 256 bytes to
    // repeat, so a shifted row or byte shows up.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    // All 256 colours are supplied at every depth, although the 1-bit file holds 2 of them and the
    // 24-bit file none.
    std::vector<RgbQuad> colors(256);
    for (int i = 0; i < 256; ++i) {
        colors[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                               static_cast<std::uint8_t>(i / 2), 0};
    }
    ImageView view;
    view.width = width;
    view.height = height;
    view.bitCount = bitCount;
    view.layout = bitCount <= 8 ? PixelLayout::Indexed8 : PixelLayout::Bgrx32;
    // A raw pointer into `pixels`, which therefore has to stay alive and unresized until the
    // encoder returns.
    view.topRow = pixels.data();
    view.strideBytes = bitCount <= 8 ? width : width * 4;
    view.colors = colors;
    return encodeBitmapFile(view);
}

}  // namespace

TEST(Dib, OwnFilesOfEveryDepthLoadWhole)
{
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        const Bytes file = ownFile(13, 5, bits);
        std::vector<std::string> notices;
        TDIB dib([&](const std::string& t) { notices.push_back(t); });
        ASSERT_TRUE(loadBytes(dib, file, notices).ok);
        EXPECT_TRUE(notices.empty());
        // Four bytes for each of 2^bits colours: 8, 64 and 1024 bytes for 1, 4 and 8 bits.
        const std::uint16_t table = bits <= 8 ? static_cast<std::uint16_t>(4 << bits) : 0;
        EXPECT_EQ(dib.ColorTableSize, table);
        // A width of 13 needs row padding at every depth: 2, 7, 13 and 39 bytes of pixels become
        // rows of 4, 8, 16 and 40.
        EXPECT_EQ(dib.BitsSize, static_cast<std::int32_t>(rowBytes(13, bits) * 5));
        EXPECT_EQ(static_cast<std::uint32_t>(dib.BitsSize), dib.InfoHeader.biSizeImage);
        EXPECT_EQ(dib.Width, 13);
        EXPECT_EQ(dib.Height, 5);
        ASSERT_NE(dib.BitmapInfo, nullptr);
        EXPECT_EQ(dib.bitmapInfoBytes(), 40u + table);
        // The header block is the file's from offset 14 on, with the full colour count, the pixel
        // block its pixel data.
        EXPECT_EQ(get32(dib.BitmapInfo.get() + 32), bits <= 8 ? 1u << bits : 0u);
        // The two comparisons step over header bytes 32 to 35, the colour count. The file stores 0
        // there and the loaded header the full count, for example 16 at 4 bits, so one comparison
        // across the whole header would fail.
        EXPECT_EQ(0, std::memcmp(dib.BitmapInfo.get(), file.data() + 14, 32));
        EXPECT_EQ(0, std::memcmp(dib.BitmapInfo.get() + 36, file.data() + 50, 4 + table));
        ASSERT_NE(dib.Bits, nullptr);
        EXPECT_EQ(0, std::memcmp(dib.Bits.get(), file.data() + 54 + table, static_cast<std::size_t>(dib.BitsSize)));
    }
}

// A 4-bit file with a 124-byte header: the 16 colours follow it at offset 138.
Bytes v5File()
{
    Bytes pixels(8, 0x12);
    Bytes b = infoFile(4, 2, 4, 16, pixels, 16);
    // The insertion moves the colours from 54 to 138 and the pixels from 118 to 202, so the header
    // size, the pixel offset and the file size all have to be written again. The file ends up 210
    // bytes long.
    b.insert(b.begin() + 54, 84, 0);  // the header's 84 more bytes
    put32(b, 14, 124);
    put32(b, 10, 14 + 124 + 64);
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

TEST(Dib, ColourTableIsReadWhereTheHeaderEndsAndOnlyAsFarAsTheFileHoldsIt)
{
    struct Case {
        const char* name;
        Bytes file;
        // The size of the table in memory, which can exceed what the file stores: 3 colours at 4
        // bits take 12 bytes in the file but 16 × 4 = 64 once loaded. At 24 bits there is no full
        // size to fill up to, so 3 stated colours stay 3.
        std::uint16_t tableBytes;
        std::uint32_t filledEntries;  // entries i = {i, 2i, 3i, 0} from the file; the rest zero
        std::uint32_t clrUsed;        // in BitmapInfo
    };
    // The filler is not zero, so pixel bytes wrongly read as colours would fail the check that
    // unfilled entries are zero.
    const Bytes pixels8(16 * 2, 0xEE);
    const Bytes pixels24(12 * 2, 0xDD);
    const Case cases[] = {
        // 16 stated colours: the full 256-entry table, of which only 16 come from the file; the
        // pixel data behind them is not taken as colours.
        {"8 bits, 16 colours", infoFile(16, 2, 8, 16, pixels8, 16), 1024, 16, 256},
        {"8 bits, full table", infoFile(16, 2, 8, 256, pixels8, 0), 1024, 256, 256},
        {"4 bits, 3 colours", infoFile(4, 2, 4, 3, Bytes(8, 0x11), 3), 64, 3, 16},
        {"24 bits, no table", infoFile(4, 2, 24, 0, pixels24, 0), 0, 0, 0},
        {"24 bits, 3 colours", infoFile(4, 2, 24, 3, pixels24, 3), 12, 3, 3},
        {"core header, 8 bits", coreFile(16, 2, 8, 256, pixels8), 1024, 256, 256},
        {"core header, 1 bit", coreFile(8, 2, 1, 2, Bytes(8, 0x0F)), 8, 2, 2},
        {"124-byte header, 4 bits", v5File(), 64, 16, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        TDIB dib([&](const std::string& t) { notices.push_back(t); });
        ASSERT_TRUE(loadBytes(dib, c.file, notices).ok);
        EXPECT_EQ(dib.ColorTableSize, c.tableBytes);
        // Whichever header the file has, 12, 40 or 124 bytes, the loaded one is in the 40-byte
        // form, which is why the table below is found at offset 40.
        EXPECT_EQ(dib.InfoHeader.biSize, 40u);
        EXPECT_EQ(dib.InfoHeader.biClrUsed, c.clrUsed);
        EXPECT_EQ(get32(dib.BitmapInfo.get() + 32), c.clrUsed);
        const std::uint8_t* table = dib.BitmapInfo.get() + 40;
        for (std::uint32_t i = 0; i < c.tableBytes / 4u; ++i) {
            const bool filled = i < c.filledEntries;
            // The casts wrap just as the builders' do: entry 200 is {200, 144, 88, 0}. For a core
            // file the fourth byte is added by the load, since its table holds triples.
            const std::uint8_t expect[4] = {static_cast<std::uint8_t>(filled ? i : 0),
                                            static_cast<std::uint8_t>(filled ? 2 * i : 0),
                                            static_cast<std::uint8_t>(filled ? 3 * i : 0), 0};
            ASSERT_EQ(0, std::memcmp(table + 4 * i, expect, 4)) << "entry " << i;
        }
        // The pixel data is what follows the table in the file.
        ASSERT_NE(dib.Bits, nullptr);
        // The pixels come last in each of these files, so counting back from the end finds them
        // without working out an offset for each header form.
        EXPECT_EQ(0,
                  std::memcmp(dib.Bits.get(), c.file.data() + (c.file.size() - static_cast<std::size_t>(dib.BitsSize)),
                              static_cast<std::size_t>(dib.BitsSize)));
    }
}

TEST(Dib, RefusesOnlyWhenPlanesIsNotOne)
{
    Bytes planes2 = infoFile(4, 2, 24, 0, Bytes(24));
    put16(planes2, 26, 2);
    // The loader accepts a file without the BM mark, whereas describeBitmapFile refuses one.
    Bytes noMagic = infoFile(4, 2, 24, 0, Bytes(24));
    noMagic[0] = 'X';
    noMagic[1] = 'Y';
    const Bytes good = infoFile(4, 2, 24, 0, Bytes(24));
    Bytes core2 = coreFile(4, 2, 24, 0, Bytes(24));
    // In a core header the planes field is at offset 22, not 26.
    put16(core2, 22, 0);
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    // The planes field starts at offset 26. A file cut to 26 bytes has none of it and is refused;
    // the 27th byte is its low byte, 1, which is enough for the load to succeed.
    const Case cases[] = {
        {"empty file", {}, false},
        {"26 bytes", Bytes(good.begin(), good.begin() + 26), false},
        {"27 bytes", Bytes(good.begin(), good.begin() + 27), true},
        {"planes 2", planes2, false},
        {"no BM", noMagic, true},
        {"core header, planes 0", core2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        TDIB dib([&](const std::string& t) { notices.push_back(t); });
        // Marker values: a refused load empties the blocks and their sizes but must leave Width
        // and Height as they were.
        dib.Width = 77;
        dib.Height = 66;
        const bool ok = loadBytes(dib, c.file, notices).ok;
        EXPECT_EQ(ok, c.loads);
        if (c.loads) {
            EXPECT_TRUE(notices.empty());
            EXPECT_NE(dib.BitmapInfo, nullptr);
        } else {
            // A refusal is reported by exactly one notice and a false result, not by an exception
            // as for a file that can't be opened.
            EXPECT_EQ(notices, std::vector<std::string>{"Invalid Windows Bitmap"});
            EXPECT_EQ(dib.BitmapInfo, nullptr);
            EXPECT_EQ(dib.Bits, nullptr);
            EXPECT_EQ(dib.ColorTableSize, 0);
            EXPECT_EQ(dib.BitsSize, 0);
            EXPECT_EQ(dib.Width, 77);
            EXPECT_EQ(dib.Height, 66);
        }
    }
}

// The expected size is bfSize - bfOffBits, capped at the file's length: 120 - 54 = 66 stays, while
// the two-gigabyte claim is cut to 100. Width and height play no part. Bytes the file can't supply
// are zero, so the 66-byte block has 46 from the file and 20 zeros.
TEST(Dib, PixelBlockIsBoundedByTheFileAndZeroFilled)
{
    struct Case {
        const char* name;
        std::uint32_t bfSize;
        std::uint32_t bfOffBits;
        std::int32_t bitsSize;
        std::size_t fromFile;  // leading bytes of Bits that come from the file
    };
    // 54-byte header and 46 bytes of pixel data 0xAB: a 100-byte file.
    const Case cases[] = {
        {"exact", 100, 54, 46, 46},
        {"truncated file", 120, 54, 66, 46},
        {"two gigabytes claimed", 0x7FFFFFF0u, 54, 100, 46},
        {"offset past the end", 300, 200, 100, 0},
        {"size equals offset", 54, 54, 0, 0},
        {"size below offset", 50, 54, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = infoFile(46, 1, 8, 0, Bytes(46, 0xAB));
        file.resize(100);
        put32(file, 2, c.bfSize);
        put32(file, 10, c.bfOffBits);
        std::vector<std::string> notices;
        TDIB dib;
        ASSERT_TRUE(loadBytes(dib, file, notices).ok);
        EXPECT_EQ(dib.BitsSize, c.bitsSize);
        // A difference of zero or less still counts as a successful load. BitsSize keeps the
        // value, even -4, and no block is allocated, so code using Bits has to check the pointer.
        if (c.bitsSize <= 0) {
            EXPECT_EQ(dib.Bits, nullptr);
            continue;
        }
        ASSERT_NE(dib.Bits, nullptr);
        for (std::int32_t i = 0; i < dib.BitsSize; ++i) {
            ASSERT_EQ(dib.Bits[static_cast<std::size_t>(i)], static_cast<std::size_t>(i) < c.fromFile ? 0xAB : 0)
                << "byte " << i;
        }
    }
}

// 70000 - 65536 = 4464 for the width. The low half of -2 is 0xFFFE, which reads as -2 again
// because the 16 bits are taken as signed, so a top-down height keeps its sign.
TEST(Dib, WidthAndHeightAreTheLow16Bits)
{
    Bytes file = infoFile(4, 2, 24, 0, Bytes(24));
    put32(file, 18, 70000);
    put32(file, 22, static_cast<std::uint32_t>(-2));
    std::vector<std::string> notices;
    TDIB dib;
    ASSERT_TRUE(loadBytes(dib, file, notices).ok);
    EXPECT_EQ(dib.Width, 4464);
    EXPECT_EQ(dib.Height, -2);
}

TEST(Dib, MissingFileThrowsAndEmptiesThenAGoodFileLoads)
{
    ScratchDir dir;
    writeFile(dir.file("good.bmp"), ownFile(3, 3, 8));
    TDIB dib;
    // Loading a good file first gives the failed load something to empty; on a new object the null
    // and zero checks below would prove nothing.
    ASSERT_TRUE(dib.LoadFromFile(dir.file("good.bmp")));
    try {
        dib.LoadFromFile(dir.file("missing.bmp"));
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::File);
        EXPECT_NE(std::string(e.what()).find("missing.bmp"), std::string::npos);
    }
    EXPECT_EQ(dib.BitmapInfo, nullptr);
    EXPECT_EQ(dib.Bits, nullptr);
    EXPECT_EQ(dib.BitsSize, 0);
    EXPECT_EQ(dib.ColorTableSize, 0);
    // As with a refused file, the dimensions of the last good load outlive the failure.
    EXPECT_EQ(dib.Width, 3);
    ASSERT_TRUE(dib.LoadFromFile(dir.file("good.bmp")));
    EXPECT_EQ(dib.ColorTableSize, 1024);
    // Clear also zeroes both file headers, yet Width still keeps its 3, so a non-zero Width
    // doesn't mean that a picture is loaded.
    dib.Clear();
    EXPECT_EQ(dib.BitmapInfo, nullptr);
    EXPECT_EQ(dib.InfoHeader.biSize, 0u);
    EXPECT_EQ(dib.FileHeader.bfType, 0);
    EXPECT_EQ(dib.Width, 3);
}

TEST(Dib, AllocBlockIsZeroFilled)
{
    // The sizes include both sides of the 16-bit limit and one far above it. For 0 the loop has
    // nothing to read, and the call merely has to return without throwing.
    for (std::int32_t size : {0, 1, 65534, 65535, 1 << 20}) {
        const Block b = TDIB::AllocBlock(size);
        // Sampling keeps the megabyte block quick, at 256 reads. The step is 3 more than 4096, so
        // the samples fall at a different place in each 4096-byte stretch.
        for (std::int32_t i = 0; i < size; i += 4099) {
            ASSERT_EQ(b[static_cast<std::size_t>(i)], 0);
        }
    }
    EXPECT_THROW(TDIB::AllocBlock(-1), platform::Error);
}
