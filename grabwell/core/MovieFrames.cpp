// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/MovieFrames.h"

#include "bitmap/BmpFormat.h"
#include "platform/files/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace grabwell {

namespace {

using bitmap::BitmapInfoHeader;
using bitmap::DibDescription;
using bitmap::RgbQuad;

BitmapInfoHeader infoHeader(std::span<const std::uint8_t> info)
{
    // Copied rather than cast, since a byte span promises no alignment for the struct; the `min`
    // keeps the copy inside a shorter block.
    BitmapInfoHeader h;
    std::memcpy(&h, info.data(), std::min(info.size(), sizeof h));
    return h;
}

std::span<const std::uint8_t> colourTable(std::span<const std::uint8_t> info)
{
    return info.size() > bitmap::kInfoHeaderSize ? info.subspan(bitmap::kInfoHeaderSize)
                                                 : std::span<const std::uint8_t>{};
}

// The nearest entry of a colour table, by squared distance in RGB; remembered per colour, since
// screen images hold few distinct colours.
class NearestColour {
public:
    explicit NearestColour(std::span<const RgbQuad> table) : m_table(table) {}

    std::uint8_t operator()(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        const std::uint32_t key = std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
        if (const auto found = m_cache.find(key); found != m_cache.end())
            return found->second;
        std::uint8_t best = 0;
        // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so the first
        // entry is always taken.
        int bestDistance = 1 << 30;
        for (std::size_t i = 0; i < m_table.size() && i < 256; ++i) {
            const int dr = int(m_table[i].rgbRed) - r;
            const int dg = int(m_table[i].rgbGreen) - g;
            const int db = int(m_table[i].rgbBlue) - b;
            const int distance = dr * dr + dg * dg + db * db;
            // The strict comparison gives ties to the lower index. With a black and white table,
            // grey 127 goes to black (48387 against 49152) and grey 128 to white.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = std::uint8_t(i);
                if (distance == 0)
                    break;
            }
        }
        m_cache.emplace(key, best);
        return best;
    }

private:
    std::span<const RgbQuad> m_table;
    std::unordered_map<std::uint32_t, std::uint8_t> m_cache;
};

}  // namespace

bool isConvertibleStreamFormat(const StreamFormat& stream)
{
    if (stream.info.size() < bitmap::kInfoHeaderSize)
        return false;
    const BitmapInfoHeader h = infoHeader(stream.info);
    const int bits = h.biBitCount;
    if (h.biCompression != bitmap::BI_RGB || h.biWidth <= 0 || h.biHeight == 0)
        return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    // Widened before `abs`, because the lowest 32-bit value has no positive counterpart.
    const std::int64_t rows = std::abs(std::int64_t(h.biHeight));
    // Entries take 4 bytes, so the full table needs 8 bytes at 1 bit, 64 at 4 and 1024 at 8.
    if (bits <= 8 && colourTable(stream.info).size() < (std::size_t(4) << bits))
        return false;
    return std::int64_t(stream.bitsSize) >= bitmap::rowBytes(h.biWidth, bits) * rows;
}

namespace {

// The heights are compared with their sign, so a top-down image does not match a bottom-up stream
// and has to be converted. Tables must agree in length and in every byte.
bool sameFormat(const StreamFormat& stream, std::span<const std::uint8_t> info, std::size_t bitsSize)
{
    if (stream.info.size() < bitmap::kInfoHeaderSize || info.size() < bitmap::kInfoHeaderSize)
        return false;
    const BitmapInfoHeader s = infoHeader(stream.info);
    const BitmapInfoHeader f = infoHeader(info);
    if (s.biWidth != f.biWidth || s.biHeight != f.biHeight || s.biBitCount != f.biBitCount ||
        s.biCompression != f.biCompression || stream.bitsSize != bitsSize)
        return false;
    const auto st = colourTable(stream.info);
    const auto ft = colourTable(info);
    return std::equal(st.begin(), st.end(), ft.begin(), ft.end());
}

// Reads exactly `size` bytes at `offset`; false on an error or a short file.
bool readAt(int fd, std::uint64_t offset, std::uint8_t* into, std::size_t size)
{
    while (size > 0) {
        // pread may deliver less than asked, so the loop moves on by what came. An interrupted
        // call is repeated; 0 means the file ended early and counts as failure.
        const ssize_t n = ::pread(fd, into, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        into += n;
        size -= std::size_t(n);
        offset += std::uint64_t(n);
    }
    return true;
}


}  // namespace

bool matchesStreamFormat(const StreamFormat& stream, const DibBlocks& frame)
{
    return sameFormat(stream, frame.info, frame.bits.size());
}

bool readMatchingFrame(const std::string& path, const StreamFormat& stream, std::vector<std::uint8_t>& pixels)
{
    const platform::UniqueFd file = platform::openForReading(path);
    struct stat st {};
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const auto fileSize = std::uint64_t(st.st_size);

    std::uint8_t headers[bitmap::kFileHeaderSize + bitmap::kInfoHeaderSize];
    if (!readAt(file.get(), 0, headers, sizeof headers))
        return false;
    bitmap::BitmapFileHeader fh;
    std::memcpy(&fh, headers, sizeof fh);
    BitmapInfoHeader ih;
    std::memcpy(&ih, headers + bitmap::kFileHeaderSize, sizeof ih);
    if (ih.biSize != bitmap::kInfoHeaderSize || ih.biPlanes != 1)
        return false;
    // The colour count rule of the reader: the full table for 1, 4 and 8 bits, else as stated.
    if (ih.biBitCount == 1 || ih.biBitCount == 4 || ih.biBitCount == 8)
        ih.biClrUsed = 1u << ih.biBitCount;
    // At 8 bits this is 256 * 4 = 1024, so the pixels must start at 54 + 1024 = 1078; at 24 bits
    // with no stated colours they start at 54. The mask keeps the size below 64 KiB whatever the
    // header states.
    const std::uint32_t tableBytes = (ih.biClrUsed * 4) & 0xFFFF;
    // A pixel block that starts elsewhere, is empty or runs past the end of the file is refused
    // here, so the subtraction for `bitsSize` cannot wrap.
    if (fh.bfOffBits != sizeof headers + tableBytes || fh.bfSize <= fh.bfOffBits || fh.bfSize > fileSize)
        return false;

    std::vector<std::uint8_t> info(bitmap::kInfoHeaderSize + tableBytes);
    std::memcpy(info.data(), &ih, sizeof ih);
    if (!readAt(file.get(), sizeof headers, info.data() + sizeof ih, tableBytes))
        return false;
    const std::size_t bitsSize = fh.bfSize - fh.bfOffBits;
    // Compared before the pixels are read, so a file of another format costs only its headers and
    // table.
    if (!sameFormat(stream, info, bitsSize))
        return false;
    pixels.resize(bitsSize);
    return readAt(file.get(), fh.bfOffBits, pixels.data(), bitsSize);
}

// The stream must have passed isConvertibleStreamFormat: that is what guarantees that the rows
// written here fit in `bitsSize` and that the colour table is complete.
std::vector<std::uint8_t> convertFrame(const StreamFormat& stream, const DibBlocks& frame)
{
    const DibDescription source = bitmap::describeDib(frame.info, frame.bits);
    const BitmapInfoHeader target = infoHeader(stream.info);
    const int width = target.biWidth;
    const int height = std::abs(target.biHeight);
    const bool topDown = target.biHeight < 0;
    const int bits = target.biBitCount;
    const auto stride = std::size_t(bitmap::rowBytes(width, bits));

    // The source, top row first, as blue, green, red, unused.
    const int sourceWidth = source.width;
    std::vector<std::uint8_t> decoded(std::size_t(sourceWidth) * std::size_t(source.height) *
                                      (source.indexed() ? 1 : 4));
    // Rows are packed without padding, one index byte per pixel for a source with a colour table
    // and four bytes otherwise, which is the layout sourcePixel computes its offsets from.
    bitmap::decodePixels(source, decoded.data(), std::ptrdiff_t(sourceWidth) * (source.indexed() ? 1 : 4));
    auto sourcePixel = [&](int x, int y) -> RgbQuad {
        if (x >= sourceWidth || y >= source.height)
            return RgbQuad{};  // black where the image does not reach
        const std::size_t at = std::size_t(y) * std::size_t(sourceWidth) + std::size_t(x);
        if (source.indexed()) {
            const std::uint8_t index = decoded[at];
            return index < source.colors.size() ? source.colors[index] : RgbQuad{};
        }
        const std::uint8_t* p = decoded.data() + 4 * at;
        return RgbQuad{p[0], p[1], p[2], 0};
    };

    std::span<const RgbQuad> table;
    if (bits <= 8) {
        const auto bytes = colourTable(stream.info);
        // Cutting the view to `1 << bits` entries keeps every index within the bits of one pixel,
        // for example 0 to 15 at 4 bits.
        table = {reinterpret_cast<const RgbQuad*>(bytes.data()), std::min<std::size_t>(bytes.size() / 4, 1u << bits)};
    }
    NearestColour nearest(table);

    // The zeros matter: row padding and the unused byte of 32-bit pixels are never written, and
    // the palettised case ORs its bits into them.
    std::vector<std::uint8_t> out(stream.bitsSize, 0);
    for (int y = 0; y < height; ++y) {
        // `y` runs from the top of the picture; a bottom-up stream stores the last row first, so
        // with height 3 the top row goes to row 2.
        std::uint8_t* row = out.data() + stride * std::size_t(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const RgbQuad c = sourcePixel(x, y);
            switch (bits) {
            case 32:
                row[4 * x] = c.rgbBlue;
                row[4 * x + 1] = c.rgbGreen;
                row[4 * x + 2] = c.rgbRed;
                break;
            case 24:
                row[3 * x] = c.rgbBlue;
                row[3 * x + 1] = c.rgbGreen;
                row[3 * x + 2] = c.rgbRed;
                break;
            case 16: {
                // Five bits per colour: pure red gives 31 << 10 = 0x7C00, stored low byte first as
                // 00 7C.
                const auto v = std::uint16_t((c.rgbRed >> 3) << 10 | (c.rgbGreen >> 3) << 5 | (c.rgbBlue >> 3));
                row[2 * x] = std::uint8_t(v);
                row[2 * x + 1] = std::uint8_t(v >> 8);
                break;
            }
            default: {
                const std::uint8_t index = nearest(c.rgbRed, c.rgbGreen, c.rgbBlue);
                const int perByte = 8 / bits;
                // The leftmost pixel sits in the highest bits: at 4 bits x = 0 shifts by 4 and x =
                // 1 by 0, at 1 bit x = 0 shifts by 7.
                const int shift = (perByte - 1 - x % perByte) * bits;
                row[x / perByte] = std::uint8_t(row[x / perByte] | index << shift);
                break;
            }
            }
        }
    }
    return out;
}

}  // namespace grabwell
