// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through the bitmap reader (describe and decode) and through TDIB's loader: no
// crash, no read outside the data, no block larger than the file.
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"
#include "platform/error/Error.h"

#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// Takes each input through two readers in turn: from memory with describe and decode, then from a
// memory-backed file, since TDIB loads by path. A refusal by the first still lets the second run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const bitmap::DibDescription dib = bitmap::describeBitmapFile({data, size});
        const std::size_t bpp = dib.indexed() ? 1 : 4;
        // Caps the output buffer at 64 MiB: 4096 x 4096 pixels at 4 bytes each just fit.
        if (static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height) * bpp <= (64u << 20)) {
            std::vector<std::uint8_t> out(static_cast<std::size_t>(dib.width) * static_cast<std::size_t>(dib.height) *
                                          bpp);
            bitmap::decodePixels(dib, out.data(),
                                 static_cast<std::ptrdiff_t>(static_cast<std::size_t>(dib.width) * bpp));
        }
    } catch (const platform::Error&) {
    }

    static const int fd = memfd_create("bmpreader", 0);
    // The descriptor is kept between runs, so without emptying it a shorter input would keep the
    // previous one's tail.
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) {
        return 0;
    }
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    bitmap::TDIB tdib;
    if (tdib.LoadFromFile(path)) {
        if (tdib.BitsSize > 0 && static_cast<std::size_t>(tdib.BitsSize) > size) {
            std::abort();
        }
        // Reads the last byte of the reported header size; volatile keeps the compiler from
        // dropping the read.
        volatile std::uint8_t sink = tdib.BitmapInfo[tdib.bitmapInfoBytes() - 1];
        (void)sink;
    }
    return 0;
}
