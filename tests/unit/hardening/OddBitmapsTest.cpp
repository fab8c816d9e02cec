// SPDX-License-Identifier: GPL-3.0-or-later
// Bitmap files of every form and their broken copies through every reader of the capture
// program: the bitmap object's reader, the DIB decoder printing and the clipboard use, TDIB (the
// movie's reader), the Holder's loader and rendering, and the movie's frame conversion. Each
// file gives a clear refusal or a sound picture, never a crash or a read outside its data (the
// sanitizer build runs these too).
#include "bitmap/Bitmap.h"
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"
#include "grabwell/core/HolderSeries.h"
#include "grabwell/core/MovieFrames.h"
#include "platform/error/Error.h"
#include "tests/support/MovieTools.h"
#include "tests/support/OddBitmaps.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

using namespace oddbitmaps;

namespace {

std::string writeTo(const QTemporaryDir& dir, const Bytes& bytes)
{
    static int n = 0;
    const std::string path = dir.filePath(QStringLiteral("odd%1.bmp").arg(n++)).toStdString();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    EXPECT_TRUE(out) << path;
    return path;
}

// What the bitmap object made of a file: its picture, or the text of its refusal.
struct Reading {
    std::optional<bitmap::TBitmap> image;
    std::string refusal;
};

// Reads `path` through every reader, checks what each promises of any file, and returns the
// bitmap object's reading.
Reading readEverywhere(const std::string& path, const Bytes& bytes)
{
    Reading r;
    const QString name = QString::fromStdString(path);
    bitmap::TBitmap image;
    try {
        image.LoadFromFile(name);
        r.image = std::move(image);
    } catch (const platform::Error& e) {
        EXPECT_EQ(e.kind(), platform::ErrorKind::InvalidPicture) << e.what();
        r.refusal = e.what();
        EXPECT_EQ(r.refusal.rfind("Bitmap image is not valid: ", 0), 0u) << r.refusal;
    }
    EXPECT_EQ(grabwell::isValidBitmapFile(name), r.image.has_value());

    // The same bytes as the two blocks printing and the clipboard hold.
    if (bytes.size() > 14) {
        const std::size_t split = std::min<std::size_t>(
            bytes.size(), 54 + (r.image && r.image->Depth() <= 8 ? 4u << r.image->Depth() : 0));
        try {
            const QImage decoded = bitmap::imageFromDib(bytes.data() + 14, split - 14, bytes.data() + split,
                                                        bytes.size() - split);
            (void)decoded;
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::InvalidPicture) << e.what();
        }
    }

    // TDIB: refused with its one notice and empty, or loaded with blocks of the sizes it gives.
    std::vector<std::string> notices;
    bitmap::TDIB dib([&](const std::string& text) { notices.push_back(text); });
    if (dib.LoadFromFile(path)) {
        EXPECT_TRUE(notices.empty());
        EXPECT_NE(dib.BitmapInfo, nullptr);
        EXPECT_EQ(dib.Bits != nullptr, dib.BitsSize > 0);
        EXPECT_LE(dib.BitsSize, static_cast<std::int64_t>(bytes.size()));
        // The movie's frame conversion of what was loaded, into a 24-bit stream of 13 x 7.
        bitmap::BitmapInfoHeader h;
        h.biSize = 40;
        h.biWidth = kWidth;
        h.biHeight = kHeight;
        h.biPlanes = 1;
        h.biBitCount = 24;
        std::vector<std::uint8_t> info(40);
        std::memcpy(info.data(), &h, 40);
        const std::size_t frameBytes = static_cast<std::size_t>(bitmap::rowBytes(kWidth, 24) * kHeight);
        try {
            const auto frame = grabwell::convertFrame(
                {info, frameBytes}, {{dib.BitmapInfo.get(), dib.bitmapInfoBytes()},
                                     {dib.Bits.get(), dib.Bits ? static_cast<std::size_t>(dib.BitsSize) : 0}});
            EXPECT_EQ(frame.size(), frameBytes);
        } catch (const platform::Error& e) {
            EXPECT_EQ(e.kind(), platform::ErrorKind::InvalidPicture) << e.what();
        }
    } else {
        EXPECT_EQ(notices, std::vector<std::string>{"Invalid Windows Bitmap"});
        EXPECT_EQ(dib.BitmapInfo, nullptr);
        EXPECT_EQ(dib.Bits, nullptr);
    }

    // The Holder: refused, or loaded and drawn at most at the screen's size.
    grabwell::HolderImage held;
    if (grabwell::loadImageFile(name, held) == grabwell::LoadResult::Loaded) {
        const QImage picture = grabwell::renderImage(held, QSize(640, 480));
        EXPECT_FALSE(picture.isNull());
        EXPECT_LE(picture.width(), std::max(640, held.ImageWidth));
    } else {
        EXPECT_FALSE(held.isLoaded());
    }
    return r;
}

// Each pixel of `image` against the form's picture. For indexed images the indexes are compared
// (and the colours too when `colours` is set); `orZero` lets a pixel be 0 (black, or index 0)
// where the data did not reach.
void expectPicture(const bitmap::TBitmap& image, const Form& form, bool colours, bool orZero)
{
    ASSERT_EQ(image.Width(), kWidth);
    ASSERT_EQ(image.Height(), kHeight);
    const QImage& q = image.Image();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * kWidth + x);
            bool right = true;
            if (form.indexed) {
                const int index = q.pixelIndex(x, y);
                right = index == form.indexes[at] || (orZero && index == 0);
                if (right && colours && index == form.indexes[at]) {
                    const Rgb want = form.colours[at];
                    right = q.color(index) == qRgb(want.r, want.g, want.b);
                }
            } else {
                const QRgb got = q.pixel(x, y) & 0xFFFFFF;
                const Rgb want = form.colours[at];
                right = got == (qRgb(want.r, want.g, want.b) & 0xFFFFFF) || (orZero && got == 0);
            }
            if (!right && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    }
    EXPECT_EQ(wrong, 0);
}

class OddBitmaps : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const std::vector<Form> all = forms();
};

}  // namespace

TEST_F(OddBitmaps, EveryFormReadsAsThePictureItHoldsHereAndInImageMagick)
{
    for (const Form& form : all) {
        SCOPED_TRACE(form.name);
        const std::string path = writeTo(dir, form.bytes);
        const Reading r = readEverywhere(path, form.bytes);
        ASSERT_TRUE(r.image) << r.refusal;
        expectPicture(*r.image, form, true, false);

        // A peer reads the same picture, so the forms are what they claim to be.
        const movietools::Run peer = movietools::run("convert " + movietools::quoted(path) +
                                                     " -alpha off -depth 8 rgb:-");
        ASSERT_EQ(peer.status, 0);
        ASSERT_EQ(peer.out.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
        for (std::size_t k = 0; k < form.colours.size(); ++k) {
            const Rgb got{static_cast<std::uint8_t>(peer.out[3 * k]), static_cast<std::uint8_t>(peer.out[3 * k + 1]),
                          static_cast<std::uint8_t>(peer.out[3 * k + 2])};
            // Widening 5 and 6 bits to 8 may round either way.
            const int slack = form.bitCount == 16 ? 4 : 0;
            const Rgb want = form.colours[k];
            ASSERT_TRUE(std::abs(got.r - want.r) <= slack && std::abs(got.g - want.g) <= slack &&
                        std::abs(got.b - want.b) <= slack)
                << "ImageMagick, pixel " << k << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b) << " for "
                << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }

        // TDIB holds the pixel data exactly as stored.
        bitmap::TDIB dib;
        ASSERT_TRUE(dib.LoadFromFile(path));
        ASSERT_EQ(static_cast<std::size_t>(dib.BitsSize), form.bytes.size() - form.pixelOffset);
        EXPECT_EQ(
            0, std::memcmp(dib.Bits.get(), form.bytes.data() + form.pixelOffset, form.bytes.size() - form.pixelOffset));

        // The Holder loads every form the reader decodes and draws the same picture.
        grabwell::HolderImage held;
        ASSERT_EQ(grabwell::loadImageFile(QString::fromStdString(path), held), grabwell::LoadResult::Loaded);
        bitmap::TBitmap rendered;
        rendered.Assign(grabwell::renderImage(held, QSize(640, 480)));
        expectPicture(rendered, Form{form.name, {}, 32, false, false, {}, form.colours}, false, false);
    }
}

TEST_F(OddBitmaps, ATruncatedFileGivesTheRowsItHoldsOrAClearRefusal)
{
    for (const Form& form : all) {
        for (int k = 0; k < 8; ++k) {
            const std::size_t n = form.bytes.size() * static_cast<std::size_t>(k) / 8;
            SCOPED_TRACE(form.name + " cut at " + std::to_string(k) + "/8, " + std::to_string(n) + " bytes");
            const Bytes cut(form.bytes.begin(), form.bytes.begin() + static_cast<std::ptrdiff_t>(n));
            const std::string path = writeTo(dir, cut);
            const Reading r = readEverywhere(path, cut);
            if (n == 0) {
                // An empty file is an empty picture.
                ASSERT_TRUE(r.image);
                EXPECT_TRUE(r.image->Empty());
                continue;
            }
            if (n < form.pixelOffset) {
                continue;  // headers or colours cut: refused, or read with what is there
            }
            // The header and table are whole: the rows the data holds are right, the rest black.
            ASSERT_TRUE(r.image) << r.refusal;
            expectPicture(*r.image, form, true, true);
            if (!form.compressed) {
                const std::size_t rows = (n - form.pixelOffset) / form.rowBytes;
                const bitmap::TBitmap& image = *r.image;
                for (std::size_t stored = 0; stored < rows; ++stored) {
                    const int y = form.topDown ? static_cast<int>(stored) : kHeight - 1 - static_cast<int>(stored);
                    for (int x = 0; x < kWidth; ++x) {
                        const Rgb want = form.colours[static_cast<std::size_t>(y * kWidth + x)];
                        ASSERT_EQ(image.Image().pixel(x, y) & 0xFFFFFF, qRgb(want.r, want.g, want.b) & 0xFFFFFF)
                            << "pixel " << x << "," << y << " of a whole row";
                    }
                }
            }
            // The Holder never shows a file whose rows are missing.
            grabwell::HolderImage held;
            EXPECT_EQ(grabwell::loadImageFile(QString::fromStdString(path), held), grabwell::LoadResult::Refused);
        }
    }
}

TEST_F(OddBitmaps, ALyingFieldGivesAClearRefusalOrASoundPicture)
{
    // Lies the bitmap object's reader sees through: the picture stays the same.
    const std::vector<std::string> harmless = {"bfSize 0",
                                               "bfSize 4 GiB",
                                               "bfSize below bfOffBits",
                                               "bfOffBits 0",
                                               "bfOffBits inside the header",
                                               "bfOffBits past the end",
                                               "biSizeImage 4 GiB",
                                               "biClrImportant 4 GiB"};
    const std::vector<Odd> odd = lying(all);
    ASSERT_GT(odd.size(), 200u);
    for (const Odd& o : odd) {
        SCOPED_TRACE(o.name);
        const std::string path = writeTo(dir, o.bytes);
        const Reading r = readEverywhere(path, o.bytes);
        if (r.image) {
            // Whatever was read fits in memory as the header said.
            EXPECT_LE(static_cast<std::int64_t>(r.image->Width()) * r.image->Height(), std::int64_t{1} << 28);
        }
        for (const std::string& lie : harmless) {
            if (o.name.size() < lie.size() || o.name.compare(o.name.size() - lie.size(), lie.size(), lie) != 0)
                continue;
            const std::string formName = o.name.substr(0, o.name.size() - lie.size() - 2);
            if (formName.find("core") != std::string::npos && lie.rfind("bi", 0) == 0)
                continue;  // a core header ends at offset 26: these bytes are its colour table
            for (const Form& form : all) {
                if (form.name == formName) {
                    ASSERT_TRUE(r.image) << r.refusal;
                    expectPicture(*r.image, form, true, false);
                }
            }
        }
    }
}

TEST_F(OddBitmaps, TheDecoderWritesEveryPixelWhateverItsBufferHeld)
{
    // The decoder writes each pixel once and clears nothing beforehand: every pixel the data
    // does not reach (rows cut off, runs short of the row, moves, an early end) must still come
    // out 0, so a buffer full of leftovers decodes as a clean one does.
    std::vector<Odd> inputs = truncated(all);
    for (const Odd& o : lying(all))
        inputs.push_back(o);
    for (const Form& f : all)
        inputs.push_back({f.name, f.bytes});
    int decoded = 0;
    for (const Odd& o : inputs) {
        SCOPED_TRACE(o.name);
        bitmap::DibDescription dib;
        try {
            dib = bitmap::describeBitmapFile(o.bytes);
        } catch (const platform::Error&) {
            continue;
        }
        // Rows end to end, and rows with a gap after each.
        for (const std::int64_t gap : {0, 3}) {
            const std::int64_t used = std::int64_t{dib.width} * (dib.indexed() ? 1 : 4);
            const std::int64_t stride = used + gap;
            if (dib.width == 0 || dib.height == 0 || stride * dib.height > (std::int64_t{1} << 24))
                continue;
            std::vector<std::uint8_t> clean(static_cast<std::size_t>(stride * dib.height), 0);
            std::vector<std::uint8_t> dirty(clean.size(), 0xA5);
            bitmap::decodePixels(dib, clean.data(), stride);
            bitmap::decodePixels(dib, dirty.data(), stride);
            for (int y = 0; y < dib.height; ++y) {
                const auto row = static_cast<std::ptrdiff_t>(stride * y);
                ASSERT_TRUE(std::equal(clean.begin() + row, clean.begin() + row + used, dirty.begin() + row))
                    << "row " << y << ", gap " << gap;
                // The gap behind each row is the caller's: never written.
                for (std::int64_t k = 0; k < gap; ++k)
                    ASSERT_EQ(dirty[static_cast<std::size_t>(row + used + k)], 0xA5) << "row " << y;
            }
            ++decoded;
        }
    }
    EXPECT_GT(decoded, 600);
}
