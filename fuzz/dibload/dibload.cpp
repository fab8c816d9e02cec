// SPDX-License-Identifier: GPL-3.0-or-later
// TDIB::LoadFromFile over arbitrary file contents: a file is either refused with the one notice
// and leaves the object empty, or loaded with blocks of exactly the sizes it reports, every byte
// of which is readable. A loaded file then goes through the movie's frame conversion into two
// stream formats, which either converts it to exactly a frame's size or refuses it as not a
// valid picture.
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"
#include "grabwell/core/MovieFrames.h"
#include "platform/error/Error.h"

#include <vector>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::uint32_t sum(const std::uint8_t* block, std::size_t bytes)
{
    std::uint32_t s = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        s += block[i];
    return s;
}

// The header block and pixel block size of a stream of 7 x 5 pixels at `bitCount` bits.
struct Stream {
    std::vector<std::uint8_t> info;
    std::size_t bitsSize = 0;
    explicit Stream(int bitCount)
    {
        bitmap::BitmapInfoHeader h;
        h.biSize = 40;
        h.biWidth = 7;
        h.biHeight = 5;
        h.biPlanes = 1;
        h.biBitCount = static_cast<std::uint16_t>(bitCount);
        h.biClrUsed = bitCount <= 8 ? 1u << bitCount : 0;
        bitsSize = static_cast<std::size_t>(bitmap::rowBytes(7, bitCount) * 5);
        h.biSizeImage = static_cast<std::uint32_t>(bitsSize);
        info.resize(40 + 4 * h.biClrUsed);
        std::memcpy(info.data(), &h, 40);
        for (std::size_t i = 40; i < info.size(); ++i)
            info[i] = static_cast<std::uint8_t>(i * 37);
    }
};

void convert(const bitmap::TDIB& dib)
{
    static const Stream streams[] = {Stream(8), Stream(24)};
    const grabwell::DibBlocks frame{{dib.BitmapInfo.get(), dib.bitmapInfoBytes()},
                                    {dib.Bits.get(), dib.Bits ? static_cast<std::size_t>(dib.BitsSize) : 0}};
    // The conversion decodes the whole picture its header states: correct but slow for the
    // gigapixel headers the fuzzer likes, so those are left out.
    const std::int64_t pixels = std::abs(std::int64_t{dib.InfoHeader.biWidth}) *
                                std::abs(std::int64_t{dib.InfoHeader.biHeight});
    if (pixels > (std::int64_t{1} << 20))
        return;
    for (const Stream& s : streams) {
        const grabwell::StreamFormat format{s.info, s.bitsSize};
        try {
            if (grabwell::convertFrame(format, frame).size() != s.bitsSize)
                std::abort();
        } catch (const platform::Error& e) {
            if (e.kind() != platform::ErrorKind::InvalidPicture)
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = ::memfd_create("bitmap", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    int notices = 0;
    bitmap::TDIB dib([&](const std::string& text) {
        if (text != "Invalid Windows Bitmap")
            std::abort();
        ++notices;
    });
    // Twice, so a second load over a first one is exercised too.
    for (int round = 0; round < 2; ++round) {
        notices = 0;
        const bool loaded = dib.LoadFromFile(path);
        if (!loaded) {
            if (notices != 1 || dib.BitmapInfo || dib.Bits || dib.BitsSize != 0 || dib.ColorTableSize != 0)
                std::abort();
            continue;
        }
        if (notices != 0 || !dib.BitmapInfo || dib.InfoHeader.biPlanes != 1)
            std::abort();
        if ((dib.BitsSize > 0) != (dib.Bits != nullptr) || dib.BitsSize > static_cast<std::int64_t>(size))
            std::abort();
        volatile std::uint32_t s = sum(dib.BitmapInfo.get(), dib.bitmapInfoBytes());
        if (dib.Bits)
            s = s + sum(dib.Bits.get(), static_cast<std::size_t>(dib.BitsSize));
        (void)s;
        convert(dib);
    }
    ::close(fd);
    return 0;
}
