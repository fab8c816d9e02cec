// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap object: sizing, saving in the one written form (checked with Qt's reader and with
// ImageMagick), reading with its accept and refuse rules, and the device-independent form.
#include "tests/unit/bitmap/BmpBuilder.h"
#include "bitmap/Bitmap.h"
#include "platform/error/Error.h"

#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace bitmap;
using namespace bitmaptest;

namespace {

// The file's pixels as ImageMagick reads them: RGB triples, top row first.
QByteArray magickRgb(const std::string& path)
{
    QProcess convert;
    // The output name rgb:- makes ImageMagick write bare samples with no header to standard
    // output, so an 11 × 7 picture gives 11 · 7 · 3 = 231 bytes.
    convert.start("convert", {QString::fromStdString(path), "-depth", "8", "rgb:-"});
    EXPECT_TRUE(convert.waitForFinished(30000));
    EXPECT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();
    return convert.readAllStandardOutput();
}

QByteArray rgbOf(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray out;
    for (int y = 0; y < rgb.height(); ++y) {
        // QImage pads each line to a multiple of four bytes: 11 pixels take 33 bytes in a 36-byte
        // line. Copying only width · 3 bytes per row keeps the padding out, which the raw
        // ImageMagick output does not have either.
        out.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
    }
    return out;
}

// An own file of `bits` bits, 11 × 7, written by the file writer itself.
Bytes ownFile(int bits)
{
    // Sized for the widest layout, four bytes a pixel (308 bytes); the indexed layout needs only
    // the first 77.
    std::vector<std::uint8_t> px(11 * 7 * 4);
    for (std::size_t i = 0; i < px.size(); ++i) {
        px[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    std::vector<RgbQuad> colors(256);
    for (int i = 0; i < 256; ++i) {
        // The second member alone makes all 256 entries distinct. The first wraps at 256: entry
        // 100 gets 300 − 256 = 44.
        colors[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 3), static_cast<std::uint8_t>(i),
                                               static_cast<std::uint8_t>(255 - i), 0};
    }
    // The stride counts bytes: 11 for one index byte per pixel, 44 for four bytes per pixel. Depth
    // 24 also takes its source from the four-byte layout.
    ImageView v{11,    7, bits, bits <= 8 ? PixelLayout::Indexed8 : PixelLayout::Bgrx32, px.data(), bits <= 8 ? 11 : 44,
                colors};
    return encodeBitmapFile(v);
}

}  // namespace

TEST(Bitmap, StartsEmptyAndTakesWidthThenHeightInTheScreensFormat)
{
    TBitmap b;
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_FALSE(b.HasPalette());
    b.SetWidth(300);
    // The width must be remembered while the height is still 0, when there is no pixel yet to hold
    // it.
    EXPECT_EQ(b.Width(), 300);
    EXPECT_EQ(b.Height(), 0);
    b.SetHeight(200);
    EXPECT_EQ(b.Canvas().size(), QSize(300, 200));
    EXPECT_EQ(b.Canvas().format(), QImage::Format_RGB32);
    {
        // The block ends the painter before SetWidth changes the image; Qt does not allow a paint
        // device to go away under an active painter.
        QPainter p(&b.Canvas());
        p.fillRect(0, 0, 10, 10, Qt::red);
    }
    b.SetWidth(5);  // what was there stays at the top left
    EXPECT_EQ(b.Image().pixel(4, 4), qRgb(255, 0, 0));
    // A palette of no entries still counts as a palette; only nullopt takes it away.
    b.SetPalette(LogPalette{});
    EXPECT_TRUE(b.HasPalette());
    EXPECT_EQ(b.Palette()->palNumEntries(), 0);
    b.SetPalette(std::nullopt);
    EXPECT_FALSE(b.HasPalette());
}

TEST(Bitmap, SavesWhatQtAndImageMagickReadAlike)
{
    ScratchDir dir;
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const std::string source = dir.file("in.bmp");
        writeFile(source, ownFile(bits));
        TBitmap b;
        b.LoadFromFile(QString::fromStdString(source));
        EXPECT_EQ(b.Depth(), bits);
        const std::string saved = dir.file("out.bmp");
        b.SaveToFile(QString::fromStdString(saved));
        const Bytes out = readFile(saved);
        // Offset 26 holds the plane count and offset 28 the bit count, both 16 bits wide and
        // little-endian, so the upper half of this 32-bit read is the depth. A 24-bit file reads
        // 0x00180001, which shifts down to 24.
        EXPECT_EQ(get32(&out[26]) >> 16, static_cast<std::uint32_t>(writtenBitCount(bits)));
        // A 32-bit source is held only to the pixel comparisons below, not to equal bytes.
        if (bits != 32) {
            EXPECT_EQ(out, readFile(source)) << "a loaded own file saves byte for byte";
        }
        const QImage qt(QString::fromStdString(saved));
        ASSERT_FALSE(qt.isNull());
        EXPECT_EQ(qt.size(), QSize(11, 7));
        // Two independent readers must first agree on the saved file; then Qt's reading must agree
        // with the object in memory, which ties all three together.
        EXPECT_EQ(magickRgb(saved), rgbOf(qt));
        EXPECT_EQ(rgbOf(b.Image()), rgbOf(qt));
    }
}

TEST(Bitmap, DeviceIndependentFormIsTheFileWithoutItsFileHeader)
{
    ScratchDir dir;
    for (int bits : {1, 8, 24}) {
        writeFile(dir.file("in.bmp"), ownFile(bits));
        TBitmap b;
        b.LoadFromFile(QString::fromStdString(dir.file("in.bmp")));
        const DibBlocks dib = b.ToDib();
        const Bytes file = readFile(dir.file("in.bmp"));
        // The file header is 14 bytes, and the header block must reach right up to the pixels. At
        // 24 bits a row of 33 bytes is padded to 36, so the pixels take 252 bytes. This has to be
        // an ASSERT, as the comparisons below would otherwise read past a block's end.
        ASSERT_EQ(14 + dib.headerBytes + dib.pixelBytes, file.size());
        EXPECT_EQ(0, std::memcmp(dib.header.get(), file.data() + 14, dib.headerBytes));
        EXPECT_EQ(0, std::memcmp(dib.pixels.get(), file.data() + 14 + dib.headerBytes, dib.pixelBytes));
        const QImage back = imageFromDib(dib.header.get(), dib.headerBytes, dib.pixels.get(), dib.pixelBytes);
        EXPECT_EQ(rgbOf(back), rgbOf(b.Image()));
    }
}

TEST(Bitmap, ReaderTellsNotAPictureFromFileErrors)
{
    ScratchDir dir;
    Bytes oddHeader = infoFile(2, 2, 24, 0, Bytes(16));
    // Offset 14 holds the info header's own size; 20 is neither the 12 of a core header nor the 40
    // of an info header.
    put32(oddHeader, 14, 20);
    writeFile(dir.file("empty.bmp"), {});
    writeFile(dir.file("odd-header.bmp"), oddHeader);
    writeFile(dir.file("text.bmp"), Bytes(100, 'x'));
    // Each 2-pixel row is 6 colour bytes and 2 of padding, hence 16 bytes for the two rows.
    writeFile(dir.file("core.bmp"), coreFile(2, 2, 24, 0, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    struct Case {
        const char* name = nullptr;
        std::optional<platform::ErrorKind> error;
        QSize size;
    };
    const Case cases[] = {
        {"empty.bmp", std::nullopt, QSize(0, 0)},
        {"core.bmp", std::nullopt, QSize(2, 2)},
        {"odd-header.bmp", platform::ErrorKind::InvalidPicture, QSize(9, 9)},
        {"text.bmp", platform::ErrorKind::InvalidPicture, QSize(9, 9)},
        {"missing.bmp", platform::ErrorKind::File, QSize(9, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap b;
        // The 9 × 9 size is a marker: a refused load must leave it standing, while an empty file
        // loads without error and makes the bitmap 0 × 0.
        b.SetSize(9, 9);
        try {
            b.LoadFromFile(QString::fromStdString(dir.file(c.name)));
            EXPECT_FALSE(c.error.has_value()) << "no error";
        } catch (const platform::Error& e) {
            ASSERT_TRUE(c.error.has_value()) << e.what();
            EXPECT_EQ(e.kind(), *c.error);
        }
        // Checked outside the try block, so it holds for accepted and refused files alike.
        EXPECT_EQ(QSize(b.Width(), b.Height()), c.size);
    }
}
