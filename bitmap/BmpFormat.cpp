// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/BmpFormat.h"

#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"
#include "platform/pixels/Channel.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace bitmap {

namespace {

[[noreturn]] void invalid(const std::string& why)
{
    throw platform::Error(platform::ErrorKind::InvalidPicture,
                          QT_TRANSLATE_NOOP("platform::Error", "Bitmap image is not valid: %1"), {why});
}

// Reads past the end do not throw: bytes beyond the span count as zero, so a 32-bit field with two
// bytes left yields just its low 16 bits, and an offset past the end yields 0. The memcpy also
// lifts any alignment requirement on the offset. The bytes are taken in the machine's order, which
// must be little-endian to match the file.
template <typename T>
T readAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    T value{};
    if (offset < bytes.size()) {
        std::memcpy(&value, bytes.data() + offset, std::min(sizeof(T), bytes.size() - offset));
    }
    return value;
}

// The largest image the reader decodes: 2^28 pixels (a gigabyte as 32-bit pixels).
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

// Packs one index per source byte into 1, 4 or 8 bits per pixel, leftmost pixel in the highest
// bits. It writes just the bytes that carry pixels; fillDibPixels zeroes the row padding
// afterwards.
void packIndexedRow(const std::uint8_t* src, int width, int bitCount, std::uint8_t* dest)
{
    if (bitCount == 8) {
        std::memcpy(dest, src, static_cast<std::size_t>(width));
        return;
    }
    const int perByte = 8 / bitCount;
    // Masking keeps an index too large for the depth from spilling into its neighbour's bits; at 4
    // bits the mask is 0x0F.
    const auto mask = static_cast<std::uint8_t>((1 << bitCount) - 1);
    for (int x = 0; x < width; x += perByte) {
        std::uint8_t byte = 0;
        for (int k = 0; k < perByte; ++k) {
            // Positions beyond the width are filled with 0 and src is not read there. With width
            // 10 at 1 bit, the second byte holds pixels 8 and 9 in its top two bits and zeros
            // below.
            const std::uint8_t index = x + k < width ? src[x + k] & mask : 0;
            // At 4 bits, k = 0 shifts by 4 and k = 1 by 0, so the indices 3 and 10 become 0x3A.
            byte = static_cast<std::uint8_t>(byte | index << (8 - bitCount * (k + 1)));
        }
        dest[x / perByte] = byte;
    }
}

// Drops the fourth byte of each 32-bit pixel, leaving blue, green, red. The word arithmetic relies
// on little-endian order: the first output word is B0 G0 R0 B1, the second G1 R1 B2 G2, the third
// R2 B3 G3 R3.
void packBgrRowPortable(const std::uint8_t* src, int width, std::uint8_t* dest)
{
    // Four pixels (16 bytes in) at a time become three 32-bit words (12 bytes out).
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        std::uint32_t p[4];
        std::memcpy(p, src, 16);
        const std::uint32_t out[3] = {(p[0] & 0xFFFFFFu) | p[1] << 24, ((p[1] >> 8) & 0xFFFFu) | p[2] << 16,
                                      ((p[2] >> 16) & 0xFFu) | p[3] << 8};
        std::memcpy(dest, out, 12);
        src += 16;
        dest += 12;
    }
    // The last zero to three pixels go byte by byte, so nothing is read or written beyond the
    // row's own pixels.
    for (; x < width; ++x) {
        dest[0] = src[0];
        dest[1] = src[1];
        dest[2] = src[2];
        src += 4;
        dest += 3;
    }
}

#if defined(__x86_64__)
// The same with one byte shuffle per four pixels. Each 16-byte store writes 4 bytes past the 12
// it means; they lie within the row while two more pixels follow, which overwrite them.
__attribute__((target("ssse3"))) void packBgrRowSsse3(const std::uint8_t* src, int width, std::uint8_t* dest)
{
    // Each entry names the source byte for that output position. It skips bytes 3, 7, 11 and 15,
    // the unused fourth bytes; -1 yields a zero.
    const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // The bound is 6 and not 4 because a store covers 16 bytes, which is five whole pixels and one
    // byte of a sixth. At width 6 one store fills bytes 0 to 15 of 18, and the portable loop then
    // rewrites bytes 12 to 17; at width 5 the portable code does the whole row.
    for (; x + 6 <= width; x += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const void*>(src)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(dest)), _mm_shuffle_epi8(in, order));
        src += 16;
        dest += 12;
    }
    packBgrRowPortable(src, width - x, dest);
}
#endif

void packBgrRow(const std::uint8_t* src, int width, std::uint8_t* dest)
{
#if defined(__x86_64__)
    // The processor is asked once, on the first call, and the answer is kept for later rows. The
    // check must come before the SSSE3 routine, whose instructions would fault on a processor
    // without them.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        packBgrRowSsse3(src, width, dest);
        return;
    }
#endif
    packBgrRowPortable(src, width, dest);
}

void unpackBgrRowPortable(const std::uint8_t* src, int pixels, std::uint8_t* dest)
{
    for (int x = 0; x < pixels; ++x) {
        dest[0] = src[0];
        dest[1] = src[1];
        dest[2] = src[2];
        dest[3] = 0xFF;
        src += 3;
        dest += 4;
    }
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) inline void unpackFourBgr(const std::uint8_t* src, std::uint8_t* dest, __m128i order,
                                                           __m128i opaque)
{
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(static_cast<const void*>(src)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(static_cast<void*>(dest)),
                     _mm_or_si128(_mm_shuffle_epi8(in, order), opaque));
}

// Four pixels (12 bytes in) per byte shuffle. Each 16-byte load reads 4 bytes past the 12 it
// means, so the shuffle runs only while `have` bytes reach that far.
__attribute__((target("ssse3"))) void unpackBgrRowSsse3(const std::uint8_t* src, int pixels, std::size_t have,
                                                        std::uint8_t* dest)
{
    const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    for (; x + 16 <= pixels && static_cast<std::size_t>(x) * 3 + 52 <= have; x += 16) {
        for (int k = 0; k < 4; ++k) {
            unpackFourBgr(src + 12 * k, dest + 16 * k, order, opaque);
        }
        src += 48;
        dest += 64;
    }
    for (; x + 4 <= pixels && static_cast<std::size_t>(x) * 3 + 16 <= have; x += 4) {
        unpackFourBgr(src, dest, order, opaque);
        src += 12;
        dest += 16;
    }
    unpackBgrRowPortable(src, pixels - x, dest);
}
#endif

// `pixels` 24-bit pixels of a stored row of which `have` bytes are there, as Bgrx32 with the
// unused byte 0xFF.
void unpackBgrRow(const std::uint8_t* src, int pixels, std::size_t have, std::uint8_t* dest)
{
#if defined(__x86_64__)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        unpackBgrRowSsse3(src, pixels, have, dest);
        return;
    }
#endif
    (void)have;
    unpackBgrRowPortable(src, pixels, dest);
}

using platform::pixels::Channel;
using platform::pixels::channelOf;
using platform::pixels::expand;

// Decodes RLE8 and RLE4 data. The position only moves forward through the stored rows (runs, a
// move right and down, the end of a row), so each pixel the data passes over is cleared once as
// the position passes it, and what the data never reaches is cleared once at the end: the cost
// follows the data and the picture, never the picture twice.
void decodeRle(const DibDescription& dib, std::uint8_t* dest, std::ptrdiff_t stride)
{
    const auto src = dib.pixels;
    const int width = dib.width;
    const int height = dib.height;
    const bool four = dib.compression == BI_RLE4;
    auto rowAt = [&](std::int64_t y) { return dest + stride * (dib.topDown ? y : height - 1 - y); };
    // Every pixel before column clearX of stored row clearY, and of every row before it, is
    // written.
    std::int64_t clearX = 0;
    std::int64_t clearY = 0;
    auto clearTo = [&](std::int64_t x, std::int64_t y) {
        y = std::min<std::int64_t>(y, height);
        if (clearY < y && clearX > 0) {
            std::memset(rowAt(clearY) + clearX, 0, static_cast<std::size_t>(width - clearX));
            ++clearY;
            clearX = 0;
        }
        if (clearY < y) {
            // Whole rows: one block when the rows lie end to end, so a tall picture of narrow
            // rows costs no call per row.
            if (stride == width) {
                const std::int64_t lowest = dib.topDown ? clearY : height - y;
                std::memset(dest + stride * lowest, 0, static_cast<std::size_t>((y - clearY) * width));
            } else {
                for (std::int64_t row = clearY; row < y; ++row) {
                    std::memset(rowAt(row), 0, static_cast<std::size_t>(width));
                }
            }
            clearY = y;
        }
        if (clearY < height && x > clearX) {
            std::memset(rowAt(clearY) + clearX, 0, static_cast<std::size_t>(x - clearX));
            clearX = x;
        }
    };
    std::size_t i = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;  // stored row, 0 = first stored
    while (i + 1 < src.size() && y < height) {
        const int count = src[i];
        const int value = src[i + 1];
        i += 2;
        if (count > 0) {
            // A run of one value (RLE4: two alternating nibbles).
            const std::int64_t shown = std::min<std::int64_t>(count, width - std::min<std::int64_t>(x, width));
            if (shown > 0) {
                clearTo(x, y);
                std::uint8_t* out = rowAt(y) + x;
                if (!four) {
                    std::memset(out, value, static_cast<std::size_t>(shown));
                } else {
                    for (std::int64_t k = 0; k < shown; ++k) {
                        out[k] = static_cast<std::uint8_t>((k & 1) ? value & 0x0F : value >> 4);
                    }
                }
                clearX = x + shown;
            }
            x += count;
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (i + 1 >= src.size()) {
                break;
            }
            x += src[i];
            y += src[i + 1];
            i += 2;
        } else {
            // `value` pixels as they are, as far as the data holds them, padded to 16 bits.
            const std::size_t bytes = four ? (static_cast<std::size_t>(value) + 1) / 2 : value;
            const std::size_t held = std::min(bytes, src.size() - i);
            const std::int64_t available = four ? std::min<std::int64_t>(value, 2 * static_cast<std::int64_t>(held))
                                                : static_cast<std::int64_t>(held);
            const std::int64_t shown = std::min<std::int64_t>(available, width - std::min<std::int64_t>(x, width));
            if (shown > 0) {
                clearTo(x, y);
                std::uint8_t* out = rowAt(y) + x;
                if (!four) {
                    std::memcpy(out, src.data() + i, static_cast<std::size_t>(shown));
                } else {
                    for (std::int64_t k = 0; k < shown; ++k) {
                        const std::uint8_t b = src[i + static_cast<std::size_t>(k / 2)];
                        out[k] = static_cast<std::uint8_t>((k & 1) ? b & 0x0F : b >> 4);
                    }
                }
                clearX = x + shown;
            }
            x += value;
            i += (bytes + 1) & ~std::size_t{1};
        }
    }
    clearTo(0, height);
}

// Describes the picture whose header of `headerSize` bytes begins at `headerOffset` of `header`,
// its colour table right behind it. Returns where the pixel data begins: `pixelOffset` when it is
// 0 or more, else right behind the colour table. The description's pixels are left empty.
std::size_t describe(std::span<const std::uint8_t> header, std::size_t headerOffset, std::uint32_t headerSize,
                     std::int64_t pixelOffset, DibDescription& dib)
{
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t clrUsed = 0;
    const bool core = headerSize == kCoreHeaderSize;
    if (core) {
        width = readAt<std::uint16_t>(header, headerOffset + 4);
        height = readAt<std::uint16_t>(header, headerOffset + 6);
        dib.bitCount = readAt<std::uint16_t>(header, headerOffset + 10);
    } else {
        width = readAt<std::int32_t>(header, headerOffset + 4);
        height = readAt<std::int32_t>(header, headerOffset + 8);
        dib.bitCount = readAt<std::uint16_t>(header, headerOffset + 14);
        dib.compression = readAt<std::uint32_t>(header, headerOffset + 16);
        clrUsed = readAt<std::uint32_t>(header, headerOffset + 32);
    }
    if (height < 0) {
        dib.topDown = true;
        height = -height;
    }
    if (width < 0) {
        invalid("negative width");
    }
    if (width * height > kMaxPixels || width > kMaxPixels || height > kMaxPixels) {
        invalid("image too large");
    }
    dib.width = static_cast<int>(width);
    dib.height = static_cast<int>(height);

    switch (dib.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        invalid("unsupported bit count " + std::to_string(dib.bitCount));
    }
    const bool rleOk = (dib.compression == BI_RLE8 && dib.bitCount == 8) ||
                       (dib.compression == BI_RLE4 && dib.bitCount == 4);
    const bool fieldsOk = dib.compression == BI_BITFIELDS && (dib.bitCount == 16 || dib.bitCount == 32);
    if (dib.compression != BI_RGB && !rleOk && !fieldsOk) {
        invalid("unsupported compression " + std::to_string(dib.compression));
    }

    std::size_t tableOffset = headerOffset + headerSize;
    if (fieldsOk) {
        // The three masks follow a 40-byte info header; the later forms (52 bytes and up) hold
        // them in the header itself, at the same place.
        for (int k = 0; k < 3; ++k) {
            dib.masks[k] = readAt<std::uint32_t>(header,
                                                 headerOffset + kInfoHeaderSize + 4 * static_cast<std::size_t>(k));
        }
        if (headerSize == kInfoHeaderSize) {
            tableOffset += 12;
        }
    } else if (dib.bitCount == 16) {
        dib.masks[0] = 0x7C00;
        dib.masks[1] = 0x03E0;
        dib.masks[2] = 0x001F;
    } else if (dib.bitCount == 32) {
        dib.masks[0] = 0x00FF0000;
        dib.masks[1] = 0x0000FF00;
        dib.masks[2] = 0x000000FF;
    }

    if (dib.indexed()) {
        const std::size_t full = std::size_t{1} << dib.bitCount;
        const std::size_t stated = clrUsed == 0 || clrUsed > full ? full : clrUsed;
        const std::size_t entryBytes = core ? 3 : 4;
        dib.colors.assign(full, RgbQuad{});
        for (std::size_t k = 0; k < stated; ++k) {
            const std::size_t at = tableOffset + k * entryBytes;
            if (at + entryBytes > header.size()) {
                break;
            }
            dib.colors[k].rgbBlue = header[at];
            dib.colors[k].rgbGreen = header[at + 1];
            dib.colors[k].rgbRed = header[at + 2];
        }
        tableOffset += stated * entryBytes;
    }

    return pixelOffset < 0 ? tableOffset : static_cast<std::size_t>(pixelOffset);
}

// The reader's rules for a file of `fileBytes` bytes whose first bytes `start` holds; returns
// where its pixel data begins.
std::size_t describeStart(std::span<const std::uint8_t> start, std::uint64_t fileBytes, DibDescription& dib)
{
    if (fileBytes == 0) {
        return 0;
    }
    if (fileBytes < kFileHeaderSize + 4 || start.size() < kFileHeaderSize + 4 ||
        readAt<std::uint16_t>(start, 0) != kBitmapMagic) {
        invalid("no bitmap file header");
    }
    const auto headerSize = readAt<std::uint32_t>(start, kFileHeaderSize);
    // The core header, the info header, and the later forms that begin with the info header's
    // fields (52 and 56 bytes with masks, 108 and 124 bytes with colour space data, which is
    // not used).
    switch (headerSize) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case 52:
    case 56:
    case 108:
    case 124:
        break;
    default:
        invalid("unknown header size " + std::to_string(headerSize));
    }
    // A pixel offset that points into the headers or past the file is not believed; the data
    // then follows the colour table.
    const auto offBits = readAt<std::uint32_t>(start, 10);
    std::int64_t pixelOffset = offBits;
    if (offBits < kFileHeaderSize + headerSize || offBits >= fileBytes) {
        pixelOffset = -1;
    }
    return describe(start, kFileHeaderSize, headerSize, pixelOffset, dib);
}

}  // namespace

// Copies field by field from the packed 14-byte layout, so padding within the struct has no
// effect. Input shorter than 14 bytes is completed with zeros.
BitmapFileHeader readFileHeader(const std::uint8_t* bytes, std::size_t size)
{
    std::uint8_t raw[kFileHeaderSize] = {};
    std::memcpy(raw, bytes, std::min<std::size_t>(size, kFileHeaderSize));
    BitmapFileHeader h;
    std::memcpy(&h.bfType, raw, 2);
    std::memcpy(&h.bfSize, raw + 2, 4);
    std::memcpy(&h.bfReserved1, raw + 6, 2);
    std::memcpy(&h.bfReserved2, raw + 8, 2);
    std::memcpy(&h.bfOffBits, raw + 10, 4);
    return h;
}

// The counterpart of readFileHeader, with the same offsets; `dest` must have room for 14 bytes.
void writeFileHeader(const BitmapFileHeader& h, std::uint8_t* dest)
{
    std::memcpy(dest, &h.bfType, 2);
    std::memcpy(dest + 2, &h.bfSize, 4);
    std::memcpy(dest + 6, &h.bfReserved1, 2);
    std::memcpy(dest + 8, &h.bfReserved2, 2);
    std::memcpy(dest + 10, &h.bfOffBits, 4);
}

// Size of the info header plus the complete colour table for the depth. fillDibHeader writes
// exactly this much, so callers allocate by it.
std::size_t dibHeaderBytes(const ImageView& view)
{
    return kInfoHeaderSize + 4 * static_cast<std::size_t>(writtenColorCount(view.bitCount));
}

std::size_t dibPixelBytes(const ImageView& view)
{
    return static_cast<std::size_t>(rowBytes(view.width, view.bitCount) * view.height);
}

// Writes the info header and the full colour table. The positive height declares rows bottom
// first, which is the order fillDibPixels produces.
void fillDibHeader(const ImageView& view, std::uint8_t* header)
{
    BitmapInfoHeader info;
    info.biSize = kInfoHeaderSize;
    info.biWidth = view.width;
    info.biHeight = view.height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<std::uint16_t>(view.bitCount);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<std::uint32_t>(dibPixelBytes(view));
    // The struct is copied as it lies in memory and the table starts kInfoHeaderSize bytes in, so
    // its size must equal that constant.
    std::memcpy(header, &info, sizeof info);
    const std::size_t count = static_cast<std::size_t>(writtenColorCount(view.bitCount));
    auto* table = header + kInfoHeaderSize;
    std::memset(table, 0, count * 4);
    // A palette longer than the table is cut, and a shorter one leaves the remaining entries at
    // the zeros just written.
    const std::size_t have = std::min(count, view.colors.size());
    if (have > 0) {
        std::memcpy(table, view.colors.data(), have * 4);
    }
    for (std::size_t k = 0; k < have; ++k) {
        // The fourth byte of a table entry is reserved and must be 0 in the file, whatever the
        // palette carries there.
        table[4 * k + 3] = 0;
    }
}

// Converts the view's rows into stored order, last image row first. `pixels` needs
// dibPixelBytes(view) bytes. Layouts other than Indexed8 are packed as 24-bit, so their view must
// state that depth for the row size to fit.
void fillDibPixels(const ImageView& view, std::uint8_t* pixels)
{
    const auto row = static_cast<std::size_t>(rowBytes(view.width, view.bitCount));
    for (int y = 0; y < view.height; ++y) {
        const std::uint8_t* src = view.topRow + view.strideBytes * (view.height - 1 - y);
        std::uint8_t* dest = pixels + row * static_cast<std::size_t>(y);
        std::size_t used = 0;
        if (view.layout == PixelLayout::Indexed8) {
            packIndexedRow(src, view.width, view.bitCount, dest);
            used = static_cast<std::size_t>((static_cast<std::int64_t>(view.width) * view.bitCount + 7) / 8);
        } else {
            packBgrRow(src, view.width, dest);
            used = static_cast<std::size_t>(view.width) * 3;
        }
        // Zeroes the padding up to the 4-byte boundary, which matters because writeBitmapInto
        // reuses its buffer. A 24-bit row of 5 pixels uses 15 bytes and gets 1 byte of padding.
        std::memset(dest + used, 0, row - used);
    }
}

// Builds the whole file in memory. The size is checked before anything is allocated, and the casts
// to 32 bits below depend on that check.
std::vector<std::uint8_t> encodeBitmapFile(const ImageView& view)
{
    checkBitmapFileSize(view);
    const std::size_t headerBytes = dibHeaderBytes(view);
    const std::size_t pixelBytes = dibPixelBytes(view);
    std::vector<std::uint8_t> file(kFileHeaderSize + headerBytes + pixelBytes);
    BitmapFileHeader fh;
    fh.bfType = kBitmapMagic;
    fh.bfSize = static_cast<std::uint32_t>(file.size());
    fh.bfOffBits = static_cast<std::uint32_t>(kFileHeaderSize + headerBytes);
    writeFileHeader(fh, file.data());
    fillDibHeader(view, file.data() + kFileHeaderSize);
    fillDibPixels(view, file.data() + kFileHeaderSize + headerBytes);
    return file;
}

// Calculates in 64 bits so that a size beyond 32 bits is seen and not wrapped. A negative height
// counts as 0.
std::uint64_t bitmapFileBytes(const ImageView& view)
{
    const auto row = static_cast<std::uint64_t>(rowBytes(view.width, view.bitCount));
    return kFileHeaderSize + dibHeaderBytes(view) + row * static_cast<std::uint64_t>(std::max(view.height, 0));
}

void checkBitmapFileSize(const ImageView& view)
{
    const std::uint64_t bytes = bitmapFileBytes(view);
    if (bytes > 0xFFFFFFFFull)
        throw platform::Error(platform::ErrorKind::File,
                              QT_TRANSLATE_NOOP("platform::Error",
                                                "A bitmap of %1 x %2 pixels at %3 bits would need a file of %4 bytes; "
                                                "a bitmap file holds at most 4 GiB"),
                              {std::to_string(view.width), std::to_string(view.height), std::to_string(view.bitCount),
                               std::to_string(bytes)});
}

void writeBitmapFile(const std::string& path, const ImageView& view)
{
    // Written beside the target and put in its place at the end, so a failed save (a full disk)
    // leaves an older file of that name as it was.
    try {
        checkBitmapFileSize(view);
    } catch (const platform::Error& e) {
        throw platform::Error(platform::ErrorKind::File, QT_TRANSLATE_NOOP("platform::Error", "Cannot save %1: %2"),
                              {path, e.what()});
    }
    platform::ReplacementFile file(path);
    writeBitmapInto(file, view);
    file.commit();
}

// Leaves the commit to the caller. The size check is repeated here because this function can also
// be called without writeBitmapFile.
void writeBitmapInto(platform::ReplacementFile& file, const ImageView& view)
{
    checkBitmapFileSize(view);
    // The rows are converted into a buffer of about a megabyte and written piece by piece, so a
    // screen-sized image needs no second full copy in memory.
    std::uint64_t done = 0;
    // Keeps the running file offset, so the pieces must be put in file order, headers first.
    auto put = [&](const std::uint8_t* data, std::size_t size) {
        file.writeAt(data, size, done);
        done += size;
    };

    const std::size_t headerBytes = dibHeaderBytes(view);
    const std::size_t pixelBytes = dibPixelBytes(view);
    std::vector<std::uint8_t> head(kFileHeaderSize + headerBytes);
    BitmapFileHeader fh;
    fh.bfType = kBitmapMagic;
    fh.bfSize = static_cast<std::uint32_t>(head.size() + pixelBytes);
    fh.bfOffBits = static_cast<std::uint32_t>(head.size());
    writeFileHeader(fh, head.data());
    fillDibHeader(view, head.data() + kFileHeaderSize);
    put(head.data(), head.size());

    const auto row = static_cast<std::size_t>(rowBytes(view.width, view.bitCount));
    if (row > 0 && view.height > 0) {
        // A row longer than a megabyte still gets a chunk of one row. At 1920 pixels and 24 bits a
        // row is 5760 bytes, which gives 182 rows per chunk.
        const std::size_t rowsPerChunk = std::max<std::size_t>(1, (std::size_t{1} << 20) / row);
        std::vector<std::uint8_t> chunk(rowsPerChunk * row);
        for (int y0 = 0; y0 < view.height; y0 += static_cast<int>(rowsPerChunk)) {
            const int rows = std::min(view.height - y0, static_cast<int>(rowsPerChunk));
            // Stored row y0 + k is image row height − 1 − (y0 + k).
            ImageView part = view;
            part.height = rows;
            // The part's top row is the highest image row in this chunk. With height 10 and 4 rows
            // per chunk, the first chunk starts at image row 6 and fillDibPixels stores rows 9, 8,
            // 7, 6; the last chunk has 2 rows and starts at row 0.
            part.topRow = view.topRow + view.strideBytes * (view.height - y0 - rows);
            fillDibPixels(part, chunk.data());
            put(chunk.data(), static_cast<std::size_t>(rows) * row);
        }
    }
}

DibDescription describeBitmapFile(std::span<const std::uint8_t> file)
{
    DibDescription dib;
    const std::size_t pixelOffset = describeStart(file, file.size(), dib);
    if (pixelOffset < file.size()) {
        dib.pixels = file.subspan(pixelOffset);
    }
    return dib;
}

DibDescription describeBitmapStart(std::span<const std::uint8_t> start, std::uint64_t fileBytes)
{
    DibDescription dib;
    (void)describeStart(start.first(std::min<std::uint64_t>(start.size(), fileBytes)), fileBytes, dib);
    return dib;
}

DibDescription describeDib(std::span<const std::uint8_t> header, std::span<const std::uint8_t> pixels)
{
    const auto headerSize = readAt<std::uint32_t>(header, 0);
    if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize) {
        invalid("unknown header size " + std::to_string(headerSize));
    }
    // Later header forms begin with the info header's fields; their extra fields are skipped.
    DibDescription dib;
    (void)describe(header, 0, headerSize, 0, dib);
    dib.pixels = pixels;
    return dib;
}

void decodePixels(const DibDescription& dib, std::uint8_t* dest, std::ptrdiff_t destStride)
{
    if (dib.width == 0 || dib.height == 0) {
        return;
    }
    if (dib.compression == BI_RLE8 || dib.compression == BI_RLE4) {
        decodeRle(dib, dest, destStride);
        return;
    }
    const std::size_t outPixelBytes = dib.indexed() ? 1 : 4;
    const std::size_t outRow = static_cast<std::size_t>(dib.width) * outPixelBytes;
    const auto src = dib.pixels;
    const auto row = static_cast<std::size_t>(rowBytes(dib.width, dib.bitCount));
    const Channel r = channelOf(dib.masks[0]);
    const Channel g = channelOf(dib.masks[1]);
    const Channel b = channelOf(dib.masks[2]);
    const bool plain32 = dib.bitCount == 32 && dib.masks[0] == 0xFF0000 && dib.masks[1] == 0xFF00 &&
                         dib.masks[2] == 0xFF;
    for (int y = 0; y < dib.height; ++y) {
        const int outY = dib.topDown ? y : dib.height - 1 - y;
        std::uint8_t* out = dest + destStride * outY;
        const std::size_t start = row * static_cast<std::size_t>(y);
        if (start >= src.size()) {
            // The rows the data does not reach; one block when the rows lie end to end.
            if (destStride == static_cast<std::ptrdiff_t>(outRow)) {
                const std::ptrdiff_t lowest = dib.topDown ? y : 0;
                std::memset(dest + destStride * lowest, 0, outRow * static_cast<std::size_t>(dib.height - y));
                break;
            }
            std::memset(out, 0, outRow);
            continue;
        }
        const std::uint8_t* in = src.data() + start;
        const std::size_t have = std::min(row, src.size() - start);
        int pixels = 0;  // of this row, decoded from the data
        switch (dib.bitCount) {
        case 1:
        case 4: {
            const int perByte = 8 / dib.bitCount;
            const int mask = (1 << dib.bitCount) - 1;
            pixels = static_cast<int>(std::min<std::int64_t>(dib.width, static_cast<std::int64_t>(have) * perByte));
            for (int x = 0; x < pixels; ++x) {
                const int shift = 8 - dib.bitCount * (x % perByte + 1);
                out[x] = static_cast<std::uint8_t>((in[x / perByte] >> shift) & mask);
            }
            break;
        }
        case 8:
            pixels = static_cast<int>(std::min<std::size_t>(have, static_cast<std::size_t>(dib.width)));
            std::memcpy(out, in, static_cast<std::size_t>(pixels));
            break;
        case 24:
            pixels = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(dib.width), have / 3));
            unpackBgrRow(in, pixels, have, out);
            break;
        case 16:
        case 32: {
            const int bytes = dib.bitCount / 8;
            pixels = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(dib.width), have / bytes));
            for (int x = 0; x < pixels; ++x) {
                std::uint32_t v = 0;
                std::memcpy(&v, in, static_cast<std::size_t>(bytes));
                if (plain32) {
                    out[0] = static_cast<std::uint8_t>(v);
                    out[1] = static_cast<std::uint8_t>(v >> 8);
                    out[2] = static_cast<std::uint8_t>(v >> 16);
                } else {
                    out[0] = expand(b, v);
                    out[1] = expand(g, v);
                    out[2] = expand(r, v);
                }
                out[3] = 0xFF;
                in += bytes;
                out += 4;
            }
            out -= static_cast<std::size_t>(pixels) * 4;
            break;
        }
        default:
            break;
        }
        // The part of the row the data does not reach.
        const std::size_t done = static_cast<std::size_t>(pixels) * outPixelBytes;
        std::memset(out + done, 0, outRow - done);
    }
}

}  // namespace bitmap
