// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap object's reader over arbitrary file contents. A file is either refused as not a
// valid picture, or read into an image of the size its header gives; that image saved again in
// the one form every save writes reads back to the same pixels. The file's header and pixels,
// split into the two blocks that printing and the clipboard hold, decode without reading past
// either block.
#include "bitmap/Bitmap.h"
#include "bitmap/BmpFormat.h"
#include "platform/error/Error.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Images past this many pixels are left out: decoding them is correct but slow, and the fuzzer
// is after the parsing.
constexpr std::int64_t kMaxFuzzPixels = std::int64_t{1} << 16;

bool small(const bitmap::DibDescription& dib)
{
    return std::int64_t{dib.width} * dib.height <= kMaxFuzzPixels;
}

void readBack(const bitmap::TBitmap& image)
{
    const std::vector<std::uint8_t> saved = bitmap::encodeBitmapFile(image.View());
    const bitmap::DibDescription again = bitmap::describeBitmapFile(saved);
    if (image.Empty()) {
        // A width without rows, or rows without a width, is saved as an image of 0 x 0.
        if (again.width != 0 || again.height != 0)
            std::abort();
        return;
    }
    if (again.width != image.Width() || again.height != image.Height())
        std::abort();
    const bool indexed = again.indexed();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(again.width) * again.height * (indexed ? 1 : 4));
    bitmap::decodePixels(again, pixels.data(), static_cast<std::ptrdiff_t>(again.width) * (indexed ? 1 : 4));
    const QImage& original = image.Image();
    for (int y = 0; y < again.height; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * again.width * (indexed ? 1 : 4);
        for (int x = 0; x < again.width; ++x) {
            if (indexed) {
                // 1 and 4 bits keep only the indexes their table holds.
                const int mask = (1 << again.bitCount) - 1;
                if ((original.pixelIndex(x, y) & mask) != row[x])
                    std::abort();
            } else if ((original.pixel(x, y) & 0xFFFFFF) !=
                       (qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]) & 0xFFFFFF)) {
                std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> file(data, size);
    // The header and pixels as two blocks: the info header with its table, and the rest.
    if (size > 14) {
        for (std::size_t split : {std::size_t{54}, size / 2}) {
            if (split <= 14 || split > size)
                continue;
            try {
                const auto dib = bitmap::describeDib(file.subspan(14, split - 14), file.subspan(split));
                if (small(dib))
                    (void)bitmap::imageFromDib(data + 14, split - 14, data + split, size - split);
            } catch (const platform::Error& e) {
                if (e.kind() != platform::ErrorKind::InvalidPicture)
                    std::abort();
            }
        }
    }

    bitmap::DibDescription described;
    try {
        described = bitmap::describeBitmapFile(file);
    } catch (const platform::Error& e) {
        if (e.kind() != platform::ErrorKind::InvalidPicture)
            std::abort();
    }
    if (!small(described))
        return 0;

    const int fd = ::memfd_create("bitmap", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    bitmap::TBitmap image;
    try {
        image.LoadFromFile(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (image.Width() != described.width || image.Height() != described.height)
            std::abort();
        readBack(image);
    } catch (const platform::Error& e) {
        if (e.kind() != platform::ErrorKind::InvalidPicture)
            std::abort();
    }
    ::close(fd);
    return 0;
}
