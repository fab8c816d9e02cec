// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/avi/StreamStarts.h"

#include <array>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace platform::avi {

namespace {

struct ChunkHead {
    std::array<char, 4> id{};
    std::uint32_t size = 0;
};

// Nothing is returned when fewer than 8 bytes can be read, which ends the walk at the end of the
// file. pread leaves the descriptor's file position alone.
std::optional<ChunkHead> readHead(int fd, std::uint64_t at)
{
    unsigned char bytes[8];
    if (::pread(fd, bytes, sizeof bytes, static_cast<off_t>(at)) != static_cast<ssize_t>(sizeof bytes))
        return std::nullopt;
    ChunkHead head;
    std::memcpy(head.id.data(), bytes, 4);
    // RIFF sizes are little-endian, and shifting gives the same number on any host: bytes 16, 1,
    // 0, 0 make 272.
    head.size = static_cast<std::uint32_t>(bytes[4]) | static_cast<std::uint32_t>(bytes[5]) << 8 |
                static_cast<std::uint32_t>(bytes[6]) << 16 | static_cast<std::uint32_t>(bytes[7]) << 24;
    return head;
}

// The array type fits a literal of four characters and its closing zero; the zero is not compared.
bool is(const ChunkHead& head, const char (&id)[5])
{
    return std::memcmp(head.id.data(), id, 4) == 0;
}

// `at` is where the list's head starts; its kind follows the 8 bytes of id and size.
bool listOf(int fd, std::uint64_t at, const char (&kind)[5])
{
    char bytes[4];
    return ::pread(fd, bytes, 4, static_cast<off_t>(at + 8)) == 4 && std::memcmp(bytes, kind, 4) == 0;
}

// The file offsets of the dwStart fields of every stream header in the file's `hdrl` list.
std::vector<std::uint64_t> startFields(int fd)
{
    std::vector<std::uint64_t> fields;
    const std::optional<ChunkHead> riff = readHead(fd, 0);
    if (!riff || !is(*riff, "RIFF") || !listOf(fd, 0, "AVI "))
        return fields;
    // 12 is past the RIFF head and the form type "AVI ".
    const std::optional<ChunkHead> hdrl = readHead(fd, 12);
    if (!hdrl || !is(*hdrl, "LIST") || !listOf(fd, 12, "hdrl"))
        return fields;
    const std::uint64_t end = 12 + 8 + std::uint64_t{hdrl->size};
    for (std::uint64_t at = 12 + 12; at + 8 <= end;) {
        const std::optional<ChunkHead> chunk = readHead(fd, at);
        if (!chunk)
            break;
        if (is(*chunk, "LIST") && listOf(fd, at, "strl")) {
            const std::optional<ChunkHead> strh = readHead(fd, at + 12);
            // dwStart follows fccType, fccHandler, dwFlags, wPriority, wLanguage, dwInitialFrames,
            // dwScale and dwRate.
            if (strh && is(*strh, "strh") && strh->size >= 32)
                fields.push_back(at + 12 + 8 + 28);
        }
        // Chunks are padded to even length: a size of 5 moves on by 14. The 64-bit sum cannot wrap
        // round, so a damaged size ends the loop.
        at += 8 + std::uint64_t{chunk->size} + (chunk->size & 1);
    }
    return fields;
}

}  // namespace

bool writeStreamStarts(int fd, std::span<const std::uint32_t> starts)
{
    // All fields are found before the first write, so a file with too few headers is left
    // untouched. Headers beyond the last start keep their values.
    const std::vector<std::uint64_t> fields = startFields(fd);
    if (fields.size() < starts.size())
        return false;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (starts[i] == 0)
            continue;
        const std::uint32_t v = starts[i];
        const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        // A failure here can come after earlier headers have been written, and those keep their
        // new starts.
        if (::pwrite(fd, bytes, 4, static_cast<off_t>(fields[i])) != 4)
            return false;
    }
    return true;
}

}  // namespace platform::avi
