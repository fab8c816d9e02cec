// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Windows bitmap (BMP) file: its headers, the arithmetic of rows and colour tables, the one
// form every save writes, and a decoder for the files people actually have. Display-free.
#include "platform/pixels/BitmapInfoHeader.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {
class ReplacementFile;
}

namespace bitmap {

static_assert(std::endian::native == std::endian::little, "the file headers are laid out little-endian");

// The 14-byte file header. Held with natural alignment (16 bytes in memory); readFileHeader and
// writeFileHeader convert from and to its 14 bytes in a file.
struct BitmapFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

using platform::pixels::BitmapInfoHeader;

// One colour table entry.
struct RgbQuad {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};
static_assert(sizeof(RgbQuad) == 4);

// The file header from the first bytes of a file; fields the file does not reach are 0.
BitmapFileHeader readFileHeader(const std::uint8_t* bytes, std::size_t size);
// The file header's 14 bytes.
void writeFileHeader(const BitmapFileHeader& header, std::uint8_t* dest);

inline constexpr std::uint16_t kBitmapMagic = 0x4D42;  // "BM"
inline constexpr std::uint32_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kCoreHeaderSize = 12;

enum Compression : std::uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// Bytes of one stored row: ((width × bitCount + 31) div 32) × 4.
constexpr std::int64_t rowBytes(std::int64_t width, int bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

// The bit count a save writes for an image of `depth` bits: 16 and 32 become 24.
constexpr int writtenBitCount(int depth)
{
    return (depth == 16 || depth == 32) ? 24 : depth;
}

// Entries of the colour table that a save writes: 2^bitCount for 1, 4 and 8 bits, else none.
constexpr int writtenColorCount(int bitCount)
{
    return bitCount <= 8 ? 1 << bitCount : 0;
}

// How the pixels of an image in memory are laid out, top row first.
enum class PixelLayout {
    Indexed8,  // one byte per pixel: an index into the colour table
    Bgrx32,    // four bytes per pixel: blue, green, red, unused (Qt's RGB32 on little-endian)
};

// An image in memory as the writer takes it.
struct ImageView {
    int width = 0;
    int height = 0;
    int bitCount = 24;  // as written: 1, 4, 8 (from Indexed8) or 24 (from Bgrx32)
    PixelLayout layout = PixelLayout::Bgrx32;
    const std::uint8_t* topRow = nullptr;
    std::ptrdiff_t strideBytes = 0;
    std::span<const RgbQuad> colors;  // the palette; entries past its end are written as 0
};

// Sizes of the two blocks of a device-independent bitmap of `view`: the info header with its
// colour table, and the pixel rows.
std::size_t dibHeaderBytes(const ImageView& view);
std::size_t dibPixelBytes(const ImageView& view);

// Fills the header block (dibHeaderBytes) and the pixel block (dibPixelBytes, rows bottom first,
// each padded to 4 bytes with zeros).
void fillDibHeader(const ImageView& view, std::uint8_t* header);
void fillDibPixels(const ImageView& view, std::uint8_t* pixels);

// The whole file as every save writes it.
std::vector<std::uint8_t> encodeBitmapFile(const ImageView& view);

// The size of that file in bytes.
std::uint64_t bitmapFileBytes(const ImageView& view);

// Throws a File error, saying why, when the file of `view` would be larger than its 32-bit size
// fields can tell (4 GiB): such a file would carry wrapped sizes that no reader can trust.
void checkBitmapFileSize(const ImageView& view);

// Writes that file to `path`, creating or replacing it; a failed write leaves an existing file
// as it was. An image too large for the format (checkBitmapFileSize) is refused before anything
// is created. Throws a File error naming the file.
void writeBitmapFile(const std::string& path, const ImageView& view);

// Writes that file into `file` from its start; the caller puts it in place. Refuses an image too
// large for the format before writing. Throws a File error.
void writeBitmapInto(platform::ReplacementFile& file, const ImageView& view);

// A bitmap understood well enough to decode its pixels.
struct DibDescription {
    int width = 0;
    int height = 0;  // always positive
    bool topDown = false;
    int bitCount = 0;  // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = BI_RGB;
    std::uint32_t masks[3] = {0, 0, 0};    // red, green, blue for 16 and 32 bits
    std::vector<RgbQuad> colors;           // for 1, 4 and 8 bits: 2^bitCount entries, missing ones 0
    std::span<const std::uint8_t> pixels;  // the stored pixel data, as much as there is
    bool indexed() const { return bitCount <= 8; }
};

// The reader's rules for a whole file: 0 bytes is an empty image (width and height 0); any other
// file must begin with "BM" and have a header size of 12 (core), 40 (info) or one of the later
// forms that begin with the info header (52, 56, 108, 124: their extra fields are not used), and
// be decodable
// (a known bit count and compression, a size that fits in memory). Everything else throws an
// InvalidPicture error. The description points into `file`.
DibDescription describeBitmapFile(std::span<const std::uint8_t> file);

// The most bytes at the start of a file that the reader's rules look at: the file header, the
// longest info header, bit field masks and a full colour table.
inline constexpr std::size_t kBitmapStartBytes = kFileHeaderSize + 124 + 12 + 4 * 256;

// The reader's verdict on a file of `fileBytes` bytes from its first bytes alone (`start`: the
// first kBitmapStartBytes of the file, or all of it when it is shorter): describeBitmapFile's
// description without the pixels, or its InvalidPicture error.
DibDescription describeBitmapStart(std::span<const std::uint8_t> start, std::uint64_t fileBytes);

// Describes a device-independent bitmap held as a header block (info header and colour table)
// and a pixel block, as printing and the Holder's display hold it. Throws InvalidPicture.
DibDescription describeDib(std::span<const std::uint8_t> header, std::span<const std::uint8_t> pixels);

// Decodes the pixels top row first into `dest`: for indexed images one index byte per pixel, for
// the others Bgrx32 with the unused byte 0xFF. Pixels the data does not reach are 0. Each pixel
// is written once, so `dest` need not be cleared first.
void decodePixels(const DibDescription& dib, std::uint8_t* dest, std::ptrdiff_t destStrideBytes);

}  // namespace bitmap
