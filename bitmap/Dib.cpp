// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmap/Dib.h"

#include "bitmap/FileBytes.h"
#include "platform/error/Error.h"

#include <algorithm>
#include <cstring>

namespace bitmap {


TDIB::TDIB(RefusalNotice notice) : m_notice(std::move(notice)) {}

TDIB::~TDIB()
{
    Clear();
}

void TDIB::Clear()
{
    BitmapInfo.reset();
    Bits.reset();
    ColorTableSize = 0;
    BitsSize = 0;
    FileHeader = {};
    InfoHeader = {};
}

Block TDIB::AllocBlock(std::int32_t size)
{
    if (size < 0) {
        throw platform::Error(platform::ErrorKind::Memory,
                              QT_TRANSLATE_NOOP("platform::Error", "A memory block of negative size was asked for"));
    }
    return Block(new std::uint8_t[static_cast<std::size_t>(size)]());
}

bool TDIB::LoadFromFile(const std::string& fileName)
{
    Clear();
    // The file is read in the pieces it is taken apart into: the headers, the colour table and the
    // pixel data, each straight into its place.
    const FileReader file(fileName);
    const std::int64_t fileSize = file.size();

    std::uint8_t head[kFileHeaderSize + kInfoHeaderSize] = {};
    const std::int64_t headBytes = file.readAt(0, head, sizeof head);
    FileHeader = readFileHeader(head, static_cast<std::size_t>(headBytes));
    std::uint32_t headerSize = 0;
    std::memcpy(&headerSize, head + kFileHeaderSize, 4);
    const bool core = headerSize == kCoreHeaderSize && headBytes >= kFileHeaderSize + kCoreHeaderSize;
    if (core) {
        // The core header's 16-bit fields, widened to the info header's form.
        std::uint16_t fields[4];
        std::memcpy(fields, head + kFileHeaderSize + 4, sizeof fields);
        InfoHeader.biSize = kInfoHeaderSize;
        InfoHeader.biWidth = fields[0];
        InfoHeader.biHeight = fields[1];
        InfoHeader.biPlanes = fields[2];
        InfoHeader.biBitCount = fields[3];
    } else {
        std::memcpy(&InfoHeader, head + kFileHeaderSize, kInfoHeaderSize);
        if (headerSize > kInfoHeaderSize) {
            // A later, longer header: its first 40 bytes are the info header, and the header
            // block holds just those, so the copy says 40.
            InfoHeader.biSize = kInfoHeaderSize;
        }
    }

    if (InfoHeader.biPlanes != 1) {
        if (m_notice) {
            m_notice("Invalid Windows Bitmap");
        }
        return false;
    }

    // The colour entries the file itself holds: its stated count, or the full count when it
    // states none.
    const std::uint16_t bitCount = InfoHeader.biBitCount;
    std::int64_t storedColors = InfoHeader.biClrUsed;
    if (storedColors == 0 && bitCount <= 8) {
        storedColors = std::int64_t{1} << bitCount;
    }
    switch (bitCount) {
    case 1:
        InfoHeader.biClrUsed = 2;
        break;
    case 4:
        InfoHeader.biClrUsed = 16;
        break;
    case 8:
        InfoHeader.biClrUsed = 256;
        break;
    default:
        break;
    }
    ColorTableSize = static_cast<std::uint16_t>(InfoHeader.biClrUsed * 4);
    // Bit fields keep their three masks behind the info header, where the colour table would
    // be, so whoever draws or writes the pixels reads them with the right channels.
    const bool fields = InfoHeader.biCompression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32);
    if (fields) {
        ColorTableSize = 12;
    }
    const std::int64_t tableEntries = ColorTableSize / 4;

    BitmapInfo = AllocBlock(static_cast<std::int32_t>(kInfoHeaderSize + ColorTableSize));
    std::memcpy(BitmapInfo.get(), &InfoHeader, kInfoHeaderSize);

    // The table starts where the file's header ends and stops at the pixel data, if that lies
    // behind it, and at the end of the file.
    const std::int64_t tableStart = kFileHeaderSize + (core ? kCoreHeaderSize : headerSize);
    std::int64_t tableEnd = fileSize;
    if (FileHeader.bfOffBits >= tableStart) {
        tableEnd = std::min<std::int64_t>(tableEnd, FileHeader.bfOffBits);
    }
    const int entryBytes = core ? 3 : 4;
    const std::int64_t available = std::max<std::int64_t>(0, tableEnd - tableStart) / entryBytes;
    const std::int64_t entries = std::min({tableEntries, storedColors, available});
    std::uint8_t* table = BitmapInfo.get() + kInfoHeaderSize;
    if (core) {
        std::uint8_t triples[3 * 256];
        file.readAt(tableStart, triples, 3 * std::min<std::int64_t>(entries, 256));
        for (std::int64_t i = 0; i < std::min<std::int64_t>(entries, 256); ++i) {
            std::memcpy(table + 4 * i, triples + 3 * i, 3);
        }
    } else if (fields) {
        // The masks follow the info header's 40 bytes in every header form that has them.
        file.readAt(kFileHeaderSize + kInfoHeaderSize, table, 12);
    } else {
        file.readAt(tableStart, table, entries * 4);
    }

    BitsSize = static_cast<std::int32_t>(FileHeader.bfSize - FileHeader.bfOffBits);
    if (BitsSize > 0) {
        // A header cannot make the block larger than the file it came from.
        BitsSize = static_cast<std::int32_t>(std::min<std::int64_t>(BitsSize, fileSize));
        Bits = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(BitsSize));
        const std::int64_t got = file.readAt(FileHeader.bfOffBits, Bits.get(), BitsSize);
        std::memset(Bits.get() + got, 0, static_cast<std::size_t>(BitsSize - got));
    }

    Width = static_cast<std::int16_t>(InfoHeader.biWidth);
    Height = static_cast<std::int16_t>(InfoHeader.biHeight);
    return true;
}

}  // namespace bitmap
