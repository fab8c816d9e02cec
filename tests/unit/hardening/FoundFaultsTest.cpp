// SPDX-License-Identifier: GPL-3.0-or-later
// Faults found by fuzzing and by the odd-input corpus, each kept as the smallest case that
// showed it. The sanitizer build runs these too, where a read outside a buffer or an overflow
// ends the test.
#include "bitmap/BmpFormat.h"
#include "grabwell/core/HolderSeries.h"
#include "platform/avi/AviFile.h"
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"
#include "tests/support/MovieTools.h"
#include "tests/support/RiffWalker.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string writeTo(const QTemporaryDir& dir, const char* name, const Bytes& bytes)
{
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace

TEST(FoundFaults, TheRiffWalkerTakesDeepNestingAndHugeSlicesAsFaults)
{
    // Ten thousand lists, each the only child of the one before: walked, they overflowed the stack.
    const std::size_t depth = 10000;
    Bytes b;
    for (std::size_t k = 0; k < depth; ++k) {
        const auto size = static_cast<std::uint32_t>(4 + 12 * (depth - 1 - k));
        b.insert(b.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0, 'n', 'e', 's', 't'});
        std::memcpy(b.data() + b.size() - 8, &size, 4);
    }
    std::memcpy(b.data(), "RIFF", 4);
    const riff::File walked{Bytes(b)};
    ASSERT_FALSE(walked.faults().empty());
    EXPECT_NE(walked.faults().back().find("nested deeper"), std::string::npos) << walked.faults().back();
    // A slice whose end wraps around past 2^64 was taken as inside the file.
    EXPECT_THROW((void)walked.slice(8, ~std::uint64_t{0} - 4), std::out_of_range);
    EXPECT_THROW((void)walked.u32(b.size() - 2), std::out_of_range);
}

TEST(FoundFaults, APictureWithoutColumnsOrRowsDecodesToNothingAndNeedsNoBuffer)
{
    // A frame of width 0 and seven rows was cleared row by row through a null buffer.
    for (const auto& [width, height] : {std::pair{0, 7}, std::pair{13, 0}, std::pair{0, 0}}) {
        for (const int bits : {4, 8, 24}) {
            bitmap::DibDescription dib;
            dib.width = width;
            dib.height = height;
            dib.bitCount = bits;
            bitmap::decodePixels(dib, nullptr, 0);
            // Given a buffer, it writes nothing into it either.
            std::vector<std::uint8_t> guard(64, 0xA5);
            bitmap::decodePixels(dib, guard.data(), 0);
            EXPECT_EQ(guard, std::vector<std::uint8_t>(64, 0xA5)) << width << " x " << height << " at " << bits;
        }
    }
}

TEST(FoundFaults, TheHolderRefusesWhatItCouldNotDrawInsteadOfFailingWhenItDraws)
{
    // The loader accepted files its drawing then threw on: a header size the decoder does not
    // know, and a picture of more pixels than the decoder takes (a sparse file of 34 MB holding
    // every row of 16,385 x 16,385 at 1 bit). Both are refused by the loader now, and a file it
    // loads always draws.
    std::vector<std::uint8_t> pixels(5 * 3, 1);
    std::vector<bitmap::RgbQuad> colours(256);
    bitmap::ImageView view;
    view.width = 5;
    view.height = 3;
    view.bitCount = 8;
    view.layout = bitmap::PixelLayout::Indexed8;
    view.topRow = pixels.data();
    view.strideBytes = 5;
    view.colors = colours;
    const Bytes plain = bitmap::encodeBitmapFile(view);
    QTemporaryDir dir;
    grabwell::HolderImage held;
    ASSERT_EQ(grabwell::loadImageFile(QString::fromStdString(writeTo(dir, "plain.bmp", plain)), held),
              grabwell::LoadResult::Loaded);
    EXPECT_EQ(grabwell::renderImage(held, QSize(640, 480)).size(), QSize(5, 3));
    for (const std::uint32_t size : {0u, 12u, 36u, 100u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(size);
        Bytes odd = plain;
        std::memcpy(odd.data() + 14, &size, 4);
        EXPECT_EQ(grabwell::loadImageFile(QString::fromStdString(writeTo(dir, "odd.bmp", odd)), held),
                  grabwell::LoadResult::Refused);
    }

    const std::int32_t side = 16385;
    const std::int64_t row = bitmap::rowBytes(side, 1);
    Bytes huge(14 + 40 + 8);
    bitmap::BitmapFileHeader fh;
    fh.bfType = bitmap::kBitmapMagic;
    fh.bfOffBits = static_cast<std::uint32_t>(huge.size());
    fh.bfSize = static_cast<std::uint32_t>(huge.size() + row * side);
    bitmap::writeFileHeader(fh, huge.data());
    bitmap::BitmapInfoHeader ih;
    ih.biSize = 40;
    ih.biWidth = side;
    ih.biHeight = side;
    ih.biPlanes = 1;
    ih.biBitCount = 1;
    std::memcpy(huge.data() + 14, &ih, 40);
    const std::string path = writeTo(dir, "huge.bmp", huge);
    std::filesystem::resize_file(path, fh.bfSize);
    EXPECT_EQ(grabwell::loadImageFile(QString::fromStdString(path), held), grabwell::LoadResult::Refused);
}

TEST(FoundFaults, TheHolderRefusesAPictureFarBeyondWhatItsFileHoldsAsImageMagickDoes)
{
    // A compressed picture of 16384 x 16384 in about a kilobyte (its data little more than the end
    // mark) cost the Holder 1.4 GB and seconds, and timed the loader's fuzzer out. A file may now
    // declare at most 256 pixels for each of its bytes (rows counted in whole steps of 4 pixels),
    // the bound ImageMagick keeps, so the two agree on each side of it; a file within it loads,
    // black where its data does not reach.
    auto rle = [](int bitCount, std::int32_t width, std::int32_t height, std::size_t padding) {
        const std::uint32_t tableBytes = 4u << bitCount;
        Bytes b(14 + 40 + tableBytes);
        // Three pixels of colour 9 (red), then the end of the picture.
        Bytes data{3, static_cast<std::uint8_t>(bitCount == 8 ? 9 : 0x99), 0, 1};
        data.resize(data.size() + padding, 0);
        b.insert(b.end(), data.begin(), data.end());
        bitmap::BitmapFileHeader fh;
        fh.bfType = bitmap::kBitmapMagic;
        fh.bfSize = static_cast<std::uint32_t>(b.size());
        fh.bfOffBits = 14 + 40 + tableBytes;
        bitmap::writeFileHeader(fh, b.data());
        bitmap::BitmapInfoHeader ih;
        ih.biSize = 40;
        ih.biWidth = width;
        ih.biHeight = height;
        ih.biPlanes = 1;
        ih.biBitCount = static_cast<std::uint16_t>(bitCount);
        ih.biCompression = bitCount == 8 ? bitmap::BI_RLE8 : bitmap::BI_RLE4;
        ih.biSizeImage = static_cast<std::uint32_t>(data.size());
        std::memcpy(b.data() + 14, &ih, 40);
        b[14 + 40 + 4 * 9 + 2] = 0xFF;
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* refusal;  // nullptr: loads
    };
    // Every file carries two bytes behind its end mark, as ImageMagick wants.
    const Case cases[] = {
        {"16384 x 16384 in 1,084 bytes", rle(8, 16384, 16384, 2),
         "it declares 16,384 \u00d7 16,384 pixels but holds only 1,084 bytes"},
        {"256 pixels a byte: 512 x 542 in 1,084 bytes", rle(8, 512, 542, 2), nullptr},
        {"one row more", rle(8, 512, 543, 2), "it declares 512 \u00d7 543 pixels but holds only 1,084 bytes"},
        {"the same in the 1,086 bytes it needs", rle(8, 512, 543, 4), nullptr},
        {"rows counted in whole steps of 4 pixels: 541 x 511", rle(8, 541, 511, 2),
         "it declares 541 \u00d7 511 pixels but holds only 1,084 bytes"},
        {"four bits count by the pixel too: 1024 x 31 in 124 bytes", rle(4, 1024, 31, 2), nullptr},
        {"four bits, one row more", rle(4, 1024, 32, 2), "it declares 1,024 \u00d7 32 pixels but holds only 124 bytes"},
        {"stored top row first", rle(8, 2000, -2000, 14543), nullptr},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = QString::fromStdString(writeTo(dir, "dense.bmp", c.bytes));
        ASSERT_TRUE(grabwell::isValidBitmapFile(path)) << "the bitmap reader takes it";
        grabwell::HolderImage held;
        QString why;
        const bool loaded = grabwell::loadImageFile(path, held, &why) == grabwell::LoadResult::Loaded;
        EXPECT_EQ(loaded, c.refusal == nullptr) << why.toStdString();
        const movietools::Run peer = movietools::run("identify " + movietools::quoted(path.toStdString()) + " 2>&1");
        EXPECT_EQ(peer.status == 0, loaded) << "ImageMagick: " << peer.out;
        if (!loaded) {
            EXPECT_EQ(why, QString::fromUtf8(c.refusal));
            EXPECT_EQ(grabwell::invalidBitmapMessage(path, why), path + " is an Invalid Windows Bitmap: " + why);
            EXPECT_FALSE(held.isLoaded());
            continue;
        }
        const QImage picture = grabwell::decodeImage(held);
        ASSERT_FALSE(picture.isNull());
        const bool topDown = std::string(c.what).find("top row first") != std::string::npos;
        const int first = topDown ? 0 : picture.height() - 1;  // the first stored row
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, first) & 0xFFFFFF, x < 3 ? 0xFF0000u : 0u) << x;
        EXPECT_EQ(picture.pixel(picture.width() - 1, picture.height() - 1 - first) & 0xFFFFFF, 0u);
    }
}

TEST(FoundFaults, AMovieStatingAnEnormousFrameOpensWithAnUnknownImageSize)
{
    // The video format's image size was computed as stride x height in 64-bit signed arithmetic,
    // which a frame of 805,306,368 x 1,862,270,976 at 64 bits overflows (FFmpeg leaves the sizes of
    // a codec it does not know unchecked). Such a frame now gives an image size of 0.
    namespace avi = platform::avi;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("huge.avi")).toStdString();
    {
        avi::AviFile file(path);
        avi::StreamInfo info;
        info.fccType = avi::streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = 5;
        avi::AviStream& stream = file.createStream(info);
        std::vector<std::byte> format(40);
        const std::uint32_t header[] = {40, 0x30000000, 0x6F000000};
        const std::uint16_t planesBits[] = {1, 64};
        const std::uint32_t unknownCodec = avi::fourCC("ZZZZ");
        std::memcpy(format.data(), header, sizeof header);
        std::memcpy(format.data() + 12, planesBits, sizeof planesBits);
        std::memcpy(format.data() + 16, &unknownCodec, 4);
        stream.setFormat(0, format);
        stream.write(0, std::vector<std::byte>(64), avi::AVIIF_KEYFRAME);
        file.commit();
    }
    const avi::PSourceStream video = avi::openSource(path).stream(avi::streamtypeVIDEO);
    ASSERT_TRUE(video);
    avi::BitmapInfoHeader format;
    ASSERT_GE(video->format().size(), sizeof format);
    std::memcpy(&format, video->format().data(), sizeof format);
    EXPECT_EQ(format.biWidth, 0x30000000);
    EXPECT_EQ(format.biSizeImage, 0u);
}
