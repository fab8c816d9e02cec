// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/unit/holder/BmpBytes.h"
#include "grabwell/core/HolderSeries.h"
#include "platform/error/Error.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

using grabwell::HolderImage;
using grabwell::LoadResult;
using holdertest::BmpShape;
using holdertest::makeBmp;
using holdertest::put16;
using holdertest::put32;

namespace {

// Each test gets a fresh fixture, and the temporary directory removes its files when the fixture
// goes.
class HolderLoader : public ::testing::Test {
protected:
    QString file(const std::vector<std::uint8_t>& bytes)
    {
        // The counter gives every file its own name, so a file written earlier in the same test,
        // such as the good one, is not overwritten.
        const QString path = m_dir.filePath(QString("f%1.bmp").arg(m_next++));
        holdertest::writeBytes(path, bytes);
        return path;
    }

    QTemporaryDir m_dir;
    int m_next = 0;
};

// Compares channel by channel and leaves alpha out. The tolerance of 7 that 16-bit pictures get is
// the widest gap between two ways of widening five bits: 31 becomes 248 by a shift, or 255 with
// its high bits repeated.
bool sameColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

// Every depth the Holder draws, in both row orders, decodes to what Qt's own reader sees in the
// same file.
TEST_F(HolderLoader, DecodesLikeQtsReader)
{
    struct Case {
        int bits, width, height;
    };
    // Several widths make the row padding matter: 5 pixels of 24 bits are 15 bytes, stored as 16.
    // A negative height means that the top row is stored first.
    const Case cases[] = {{1, 13, 5}, {4, 7, 4},  {8, 9, 3},   {16, 5, 6},
                          {24, 5, 3}, {32, 3, 2}, {24, 6, -4}, {8, 3, -2}};
    for (const Case& c : cases) {
        BmpShape shape;
        shape.bitCount = c.bits;
        shape.width = c.width;
        shape.height = c.height;
        // The remainder keeps each index inside the colour table; at 1 bit it gives a
        // checkerboard. The depth is captured by value because the function is kept in the shape.
        // Deeper pictures use the shape's default pixels.
        if (c.bits <= 8)
            shape.pixel = [bits = c.bits](int x, int y) {
                return static_cast<std::uint32_t>((x + 3 * y) % (1 << bits));
            };
        const std::vector<std::uint8_t> bytes = makeBmp(shape);
        const QString path = file(bytes);

        HolderImage image;
        ASSERT_EQ(grabwell::loadImageFile(path, image), LoadResult::Loaded) << c.bits << " bits";
        EXPECT_EQ(image.ImageWidth, c.width);
        // The height keeps its sign, so the top-down cases expect -4 and -2 here.
        EXPECT_EQ(image.ImageHeight, c.height);
        // Table entries take four bytes. At 4 bits that is 16 colours and 64 bytes, so ImageInfo
        // holds 40 + 64 = 104 bytes. The pixel data is what remains after the 54 bytes of headers
        // and the table.
        const int colours = c.bits <= 8 ? 1 << c.bits : 0;
        EXPECT_EQ(image.ImageColorTableSize, 4 * colours);
        EXPECT_EQ(image.ImageInfo.size(), static_cast<size_t>(40 + 4 * colours));
        EXPECT_EQ(image.ImageBitsSize, static_cast<std::int32_t>(bytes.size() - 54 - 4 * static_cast<size_t>(colours)));

        // Five bits widen to eight either by a shift or with the high bits repeated below.
        const int tolerance = c.bits == 16 ? 7 : 0;
        // The screen is larger than all the cases, so each picture is drawn at its full size and
        // can be compared with Qt's.
        const QImage mine = grabwell::renderImage(image, QSize(1024, 768));
        QImage theirs = QImage::fromData(holdertest::toByteArray(bytes), "BMP");
        ASSERT_FALSE(theirs.isNull()) << c.bits << " bits";
        theirs = theirs.convertToFormat(QImage::Format_RGB32);
        // The sizes must agree before the loops, because they read the second image at positions
        // taken from the first.
        ASSERT_EQ(mine.size(), theirs.size());
        for (int y = 0; y < mine.height(); ++y)
            for (int x = 0; x < mine.width(); ++x)
                ASSERT_PRED3(sameColour, mine.pixel(x, y), theirs.pixel(x, y), tolerance)
                    << c.bits << " bits at " << x << "," << y;
    }
}

TEST_F(HolderLoader, RefusesFilesWhoseHeaderDoesNotMatchTheirData)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    // Offsets count from the start of the file: header size at 14, width at 18, height at 22,
    // planes at 26, bit count at 28, compression at 30. The good picture has 6 rows of 32 bytes,
    // 192 in all. A height of 300 would need 9600, and 32 bits a pixel would need 6 x 40 = 240.
    // Cutting 7 bytes off the end leaves the last row incomplete.
    const Case cases[] = {
        {"planes 2", [](auto& b) { put16(b, 26, 2); }},
        {"a core header", [](auto& b) { put32(b, 14, 12); }},
        {"a header size of 0", [](auto& b) { put32(b, 14, 0); }},
        {"no bytes", [](auto& b) { b.clear(); }},
        {"headers cut short", [](auto& b) { b.resize(50); }},
        {"rows not covered: height larger than the data", [](auto& b) { put32(b, 22, 300); }},
        {"rows not covered: width larger than the data", [](auto& b) { put32(b, 18, 5000); }},
        {"rows not covered: bit count larger", [](auto& b) { put16(b, 28, 32); }},
        {"file shorter than its size field", [](auto& b) { b.resize(b.size() - 7); }},
        {"width 0", [](auto& b) { put32(b, 18, 0); }},
        {"negative width", [](auto& b) { put32(b, 18, static_cast<std::uint32_t>(-4)); }},
        {"height 0", [](auto& b) { put32(b, 22, 0); }},
        {"huge width and height",
         [](auto& b) {
             // Multiplied in 32 bits, these two numbers wrap round to 1, so a size check done in
             // that width would find the rows covered.
             put32(b, 18, 0x7fffffffu);
             put32(b, 22, 0x7fffffffu);
         }},
        {"bit count 7", [](auto& b) { put16(b, 28, 7); }},
        {"compressed rows", [](auto& b) { put32(b, 30, 1); }},
    };
    BmpShape good;
    good.width = 10;
    good.height = 6;
    const QString goodPath = file(makeBmp(good));

    for (const Case& c : cases) {
        HolderImage image;
        // A good picture is loaded first in each round, so that the refused load has something it
        // must leave alone. One image object is used for both loads.
        ASSERT_EQ(grabwell::loadImageFile(goodPath, image), LoadResult::Loaded);
        const grabwell::FileByteBuffer bitsBefore = image.ImageBits;

        // The spoiler works on a new copy, so each case has a single fault.
        std::vector<std::uint8_t> bytes = makeBmp(good);
        c.spoil(bytes);
        // A refusal is a return value; a file that cannot be opened is reported by an exception
        // instead, as the last HolderLoader test shows.
        EXPECT_EQ(grabwell::loadImageFile(file(bytes), image), LoadResult::Refused) << c.what;
        EXPECT_EQ(image.ImageWidth, 10) << c.what << ": the previous image stays loaded";
        EXPECT_EQ(image.ImageBits, bitsBefore) << c.what;
    }
}

// Fields the bitmap reader does not go by (the stated file size, a bits offset it does not
// believe) and the forms it decodes beyond the plain one (a short colour table, the later header
// forms with their masks) load, and draw the picture the file holds.
TEST_F(HolderLoader, LoadsWhatTheBitmapReaderDecodes)
{
    BmpShape good;
    good.width = 10;
    good.height = 6;
    const std::vector<std::uint8_t> plain = makeBmp(good);

    // 8 bits with 4 colours stated and stored, the indices 0..3.
    BmpShape indexed;
    indexed.bitCount = 8;
    indexed.width = 5;
    indexed.height = 3;
    indexed.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x + y) % 4); };
    std::vector<std::uint8_t> full = makeBmp(indexed);
    // Keeps the headers and the first four table entries of four bytes, then skips the rest of the
    // 1024-byte table and goes on with the rows.
    std::vector<std::uint8_t> shortTable(full.begin(), full.begin() + 54 + 16);
    shortTable.insert(shortTable.end(), full.begin() + 54 + 1024, full.end());
    // The three fields have to follow the shorter layout: the pixels now start at 70, the colour
    // count at 46 says 4, and the file size shrinks. Without the count a reader would take the
    // table to have 256 entries.
    put32(shortTable, 10, 54 + 16);
    put32(shortTable, 46, 4);
    put32(shortTable, 2, static_cast<std::uint32_t>(shortTable.size()));

    // The same 24-bit picture behind a 124-byte header.
    std::vector<std::uint8_t> v5 = plain;
    // The 84 extra bytes come after the first 40 of the header, so the pixels start at 138, which
    // is 14 + 124. They can stay zero because an uncompressed 24-bit picture uses no masks.
    v5.insert(v5.begin() + 54, 124 - 40, 0);
    put32(v5, 14, 124);
    put32(v5, 10, 54 + 124 - 40);
    put32(v5, 2, static_cast<std::uint32_t>(v5.size()));

    // 16 bits 5-6-5 with its masks inside a 108-byte header.
    BmpShape wide;
    wide.width = 3;
    wide.height = 2;
    // This shape only states the expected colours; the file itself is put together by hand below.
    // Its bit count is not set to 16, so the comparison takes these values as colours and not as
    // palette indices.
    wide.pixel = [](int x, int) { return x == 0 ? 0xff0000u : x == 1 ? 0x00ff00u : 0x0000ffu; };
    // The pixels start at 122, which is 14 + 108. Three 16-bit pixels take 6 bytes, and each row
    // is padded to 8.
    std::vector<std::uint8_t> fields(54 + 68 + 2 * 8, 0);
    fields[0] = 'B';
    fields[1] = 'M';
    put32(fields, 2, static_cast<std::uint32_t>(fields.size()));
    put32(fields, 10, 14 + 108);
    put32(fields, 14, 108);
    put32(fields, 18, 3);
    put32(fields, 22, 2);
    put16(fields, 26, 1);
    put16(fields, 28, 16);
    // Compression 3 says that the colour masks are given. They lie at 54, right after the first 40
    // bytes of the header: five bits of red, six of green and five of blue.
    put32(fields, 30, 3);
    put32(fields, 54, 0xF800);
    put32(fields, 58, 0x07E0);
    put32(fields, 62, 0x001F);
    // Both rows are alike, so this case does not depend on the row order.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 3; ++x)
            put16(fields, static_cast<size_t>(122 + 8 * row + 2 * x), x == 0 ? 0xF800u : x == 1 ? 0x07E0u : 0x001Fu);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        BmpShape shape;
    };
    // Changes a copy of the plain file and returns it, so the cases in the table do not affect
    // each other.
    auto spoiled = [&](auto spoil) {
        std::vector<std::uint8_t> b = plain;
        spoil(b);
        return b;
    };
    const Case cases[] = {
        {"file size field equal to the bits offset", spoiled([](auto& b) { put32(b, 2, 54); }), good},
        {"file size field below the bits offset", spoiled([](auto& b) { put32(b, 2, 20); }), good},
        {"bits offset past the end", spoiled([](auto& b) {
             put32(b, 10, 0x7fff0000u);
             put32(b, 2, 0x7fff1000u);
         }),
         good},
        {"a colour table of 4 entries", shortTable, indexed},
        {"a 124-byte header", v5, good},
        {"bit fields in a 108-byte header", fields, wide},
    };
    for (const Case& c : cases) {
        HolderImage image;
        ASSERT_EQ(grabwell::loadImageFile(file(c.bytes), image), LoadResult::Loaded) << c.what;
        const QImage drawn = grabwell::renderImage(image, QSize(1024, 768));
        ASSERT_EQ(drawn.size(), QSize(c.shape.width, c.shape.height)) << c.what;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const std::uint32_t v = c.shape.pixel(x, y);
                // Up to 8 bits the pixel function gives an index, which the palette turns into a
                // colour; above that it gives the colour itself.
                const std::uint32_t want = c.shape.bitCount <= 8 ? c.shape.palette(static_cast<int>(v)) : v;
                // Alpha is masked off and the rest must match exactly. For the bit-field case this
                // means that a full five-bit 31 has to come out as 255, not as 248.
                ASSERT_EQ(drawn.pixel(x, y) & 0xffffff, want & 0xffffff) << c.what << " at " << x << "," << y;
            }
    }
}

TEST_F(HolderLoader, ValidityIsTheBitmapReadersVerdict)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> change;
        bool valid;
    };
    // The verdict is looser than loading. An empty file is valid here, though loadImageFile
    // refuses it, and a header size of 108 passes although only the size field was changed.
    const Case cases[] = {
        {"a file as every save writes it", [](auto&) {}, true},
        {"an empty file", [](auto& b) { b.clear(); }, true},
        {"no BM at the start", [](auto& b) { b[0] = 'X'; }, false},
        {"a header of 108 bytes", [](auto& b) { put32(b, 14, 108); }, true},
        {"a header of 20 bytes", [](auto& b) { put32(b, 14, 20); }, false},
        {"text",
         [](auto& b) {
             b.assign({'h', 'e', 'l', 'l', 'o'});
         },
         false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = makeBmp(BmpShape{});
        c.change(bytes);
        EXPECT_EQ(grabwell::isValidBitmapFile(file(bytes)), c.valid) << c.what;
    }
    // A missing file throws and does not come back as false, so callers can tell it from a file
    // that is no bitmap.
    EXPECT_THROW(grabwell::isValidBitmapFile(m_dir.filePath("gone.bmp")), platform::Error);
}

namespace {

// Bytes this process has read through read and pread so far (the kernel's count).
std::int64_t bytesRead()
{
    // The file holds pairs of a name and a number, and the loop reads them until it meets rchar.
    // Without /proc/self/io it returns -1, which the test checks before it measures. Reading this
    // file is itself counted, so a later value includes the bytes of the call before.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

}  // namespace

// A step tests the file and loads it: the test reads only the headers, so the file is read once.
TEST_F(HolderLoader, AStepReadsItsFileOnce)
{
    struct Case {
        const char* what = "";
        BmpShape shape;
    };
    BmpShape wide;
    // The size makes a second reading stand out: 700 rows of 4500 bytes are 3,150,000 bytes,
    // against an allowance of 4096. Neither depth needs row padding at this width.
    wide.width = 1500;
    wide.height = 700;
    BmpShape indexed = wide;
    indexed.bitCount = 8;
    indexed.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x ^ y) & 0xff); };
    for (const Case& c : {Case{"24 bits", wide}, Case{"8 bits", indexed}}) {
        const std::vector<std::uint8_t> bytes = makeBmp(c.shape);
        const QString path = file(bytes);
        const std::int64_t before = bytesRead();
        ASSERT_GE(before, 0) << "no /proc/self/io";
        ASSERT_TRUE(grabwell::isValidBitmapFile(path)) << c.what;
        const std::int64_t tested = bytesRead();
        HolderImage image;
        ASSERT_EQ(grabwell::loadImageFile(path, image), LoadResult::Loaded) << c.what;
        const std::int64_t loaded = bytesRead();
        // The allowance covers the headers, whatever a buffered reader fetches along with them,
        // and the counter's own reading.
        EXPECT_LE(tested - before, 4096) << c.what << ": the test reads the headers alone";
        // Measured from before the validity test, so both steps together may read the file once,
        // not twice.
        EXPECT_LE(loaded - before, static_cast<std::int64_t>(bytes.size()) + 4096) << c.what;
        EXPECT_EQ(image.ImageBits.size(), bytes.size() - 54 - (c.shape.bitCount == 8 ? 1024u : 0u)) << c.what;
    }
}

TEST_F(HolderLoader, AMissingFileIsAFileError)
{
    HolderImage image;
    // Written out with try and catch because the kind of the error is checked, not just its type.
    // FAIL ends the test by returning, so the handler does not see it.
    try {
        grabwell::loadImageFile(m_dir.filePath("gone.bmp"), image);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::File);
    }
}

TEST(HolderRender, AnImageLargerThanTheScreenFillsAScreenSizedPicture)
{
    QTemporaryDir dir;
    BmpShape shape;
    shape.width = 1200;
    shape.height = 300;
    // The colour encodes the position: red is the low byte of x and green that of y. The fixed
    // blue of 0x80 keeps every image pixel from being black, so image and background cannot be
    // confused.
    shape.pixel = [](int x, int y) {
        return static_cast<std::uint32_t>(((x & 0xff) << 16) | ((y & 0xff) << 8) | 0x80);
    };
    const QString path = dir.filePath("wide.bmp");
    holdertest::writeBytes(path, makeBmp(shape));
    HolderImage image;
    ASSERT_EQ(grabwell::loadImageFile(path, image), LoadResult::Loaded);

    // The image is wider than the screen but not as high. The picture takes the full screen size
    // all the same, which crops columns 1024 to 1199 and leaves rows 300 to 767 without image
    // data.
    const QImage picture = grabwell::renderImage(image, QSize(1024, 768));
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    // The points are the corners of the visible part and one on its last row. At (1023, 299) red
    // is 255 and green is 299 - 256 = 43, so the pixel must be 0xffff2b80.
    for (const QPoint p : {QPoint(0, 0), QPoint(1023, 0), QPoint(517, 299), QPoint(1023, 299)})
        EXPECT_EQ(picture.pixel(p), 0xff000000u | shape.pixel(p.x(), p.y())) << p.x() << "," << p.y();
    // Below the image the picture is black, never leftover memory.
    for (const QPoint p : {QPoint(0, 300), QPoint(1023, 767), QPoint(600, 500)})
        EXPECT_EQ(picture.pixel(p), 0xff000000u) << p.x() << "," << p.y();

    // On a screen that holds the image both ways, the picture has the image's own size and no
    // black border. An image that was not loaded gives a null picture.
    const QImage fits = grabwell::renderImage(image, QSize(1280, 1024));
    EXPECT_EQ(fits.size(), QSize(1200, 300));
    EXPECT_TRUE(grabwell::renderImage(HolderImage{}, QSize(1024, 768)).isNull());
}
