// SPDX-License-Identifier: GPL-3.0-or-later
// Faults found by fuzzing and by the odd-input corpus, each kept as the smallest case that
// showed it. The sanitizer build runs these too, where a read outside a buffer or an overflow
// ends the test.
#include "bitmap/BmpFormat.h"
#include "grabwell/core/HolderSeries.h"
#include "platform/avi/AviFile.h"
#include "platform/media/AviSource.h"
#include "platform/media/AviTypes.h"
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
