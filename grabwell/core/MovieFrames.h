// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames of a movie in the stream's format. A movie's format comes from its first image; an
// image of another size, colour depth or colour table is converted to that format before it is
// written, so every frame matches the stream: placed at the top left on black and cut where it
// is larger, its colours converted, by nearest colour to the first image's colour table when the
// movie is palettised. Display-free.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace grabwell {

// A bitmap as a header block (info header and colour table) and its pixel block.
struct DibBlocks {
    std::span<const std::uint8_t> info;
    std::span<const std::uint8_t> bits;
};

// The format of a movie's stream: the first image's header block and the size of its pixel block.
struct StreamFormat {
    std::span<const std::uint8_t> info;
    std::size_t bitsSize = 0;
};

// Whether frames can be converted to a stream of this format: uncompressed, 1, 4, 8, 16, 24 or 32
// bits per pixel, a width and height above 0 and the pixel block holding every row.
bool isConvertibleStreamFormat(const StreamFormat& stream);

// Whether `frame` can go into a stream of format `stream` as it is: the same width, height,
// bit count, compression, pixel block size and colour table.
bool matchesStreamFormat(const StreamFormat& stream, const DibBlocks& frame);

// Reads the pixel block of the bitmap file `path` into `pixels` (resized to fit, so one buffer
// serves a whole movie) when the file is plain, as every save writes it: a 40-byte info header,
// planes 1, the full colour table right behind it, the pixel data from there to bfSize, all
// within the file; and when its format matches the stream's. The bytes are then exactly those
// TDIB::LoadFromFile would hold as Bits. False, with `pixels` unspecified, for any other file or
// when it cannot be read; the caller then loads the file the general way.
bool readMatchingFrame(const std::string& path, const StreamFormat& stream, std::vector<std::uint8_t>& pixels);

// `frame` converted to the stream's format: a pixel block of `stream.bitsSize` bytes. Throws
// an InvalidPicture error when the frame's pixels cannot be decoded.
std::vector<std::uint8_t> convertFrame(const StreamFormat& stream, const DibBlocks& frame);

}  // namespace grabwell
