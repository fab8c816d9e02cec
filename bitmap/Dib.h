// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TDIB: one bitmap file in memory as the movie writer takes it apart: a header block (the 40-byte
// info header and the colour table) and a pixel block exactly as stored, with their sizes and the
// image's width and height. Filled by LoadFromFile, read field by field, never written back.
// Display-free: a refused file is reported through the notice given at construction (the Qt side
// passes bitmap::showRefusalMessage, which shows it in the plain message box).
#include "bitmap/BmpFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bitmap {

// Receives the text of a refusal ("Invalid Windows Bitmap").
using RefusalNotice = std::function<void(const std::string& text)>;

// An owned memory block; every byte starts as zero.
using Block = std::unique_ptr<std::uint8_t[]>;

class TDIB {
public:
    explicit TDIB(RefusalNotice notice = {});
    virtual ~TDIB();
    TDIB(const TDIB&) = delete;
    TDIB& operator=(const TDIB&) = delete;

    // Loads `fileName`. Returns true when loaded (BitmapInfo present); false when the file was
    // refused (biPlanes not 1): the notice got "Invalid Windows Bitmap" and the object is empty.
    // A file that cannot be opened or read throws a File error (the object is then empty);
    // exhausted memory throws std::bad_alloc.
    //
    // The header block is 40 + ColorTableSize bytes: the info header (biClrUsed set to 2, 16 or
    // 256 for 1, 4 and 8 bits) and the colour table, read from where the file's own header ends
    // and only as far as the file holds entries; the rest of the table is zero. A 12-byte core
    // header is widened to the 40-byte form, its colour triples to RGBQUADs; of a longer header
    // (108 or 124 bytes) the first 40 bytes are kept, biSize then reading 40. Bit fields (16
    // and 32 bits) keep their three masks in the table's place (ColorTableSize 12), taken from
    // behind the first 40 bytes of the header in every form.
    // BitsSize is bfSize − bfOffBits, bounded by the file's size; Bits holds what the file has
    // from bfOffBits on, the rest zero. A BitsSize of zero or less gives no pixel block (Bits is
    // null) and is kept as computed.
    bool LoadFromFile(const std::string& fileName);

    // Releases both blocks, zeroes both sizes and both header copies. Width and Height stay.
    void Clear();

    // A zero-filled block of `size` bytes (one contiguous piece, whatever the size). Throws
    // std::bad_alloc when it cannot be had, an Memory error for a negative size.
    static Block AllocBlock(std::int32_t size);

    std::uint16_t ColorTableSize = 0;  // bytes of colour table behind the header in BitmapInfo
    std::int32_t BitsSize = 0;         // bytes in Bits (see LoadFromFile)
    BitmapFileHeader FileHeader;       // the file header as read
    BitmapInfoHeader InfoHeader;       // the info header as read, biClrUsed by the colour count rule
    Block BitmapInfo;                  // InfoHeader followed by the colour table; null when empty
    Block Bits;                        // the pixel data as stored in the file; null when empty
    std::int16_t Width = 0;            // low 16 bits of biWidth
    std::int16_t Height = 0;           // low 16 bits of biHeight (negative: top row first)

    // Bytes in BitmapInfo: 40 + ColorTableSize when loaded, 0 when empty.
    std::size_t bitmapInfoBytes() const { return BitmapInfo ? kInfoHeaderSize + ColorTableSize : 0; }

private:
    RefusalNotice m_notice;
};

}  // namespace bitmap
