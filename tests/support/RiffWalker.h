// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small RIFF reader of the tests' own: walks the chunk tree of a file and reads little-endian
// fields, so the tests check our movie's headers and indexes without trusting a lenient player.
// Any input is walked safely: sizes that run past their parent, stray bytes and lists nested
// deeper than kMaxDepth are recorded as faults, and field reads outside the file throw
// std::out_of_range.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace riff {

std::uint32_t fcc(const char (&code)[5]);
std::string fccText(std::uint32_t code);

struct Chunk {
    std::uint32_t id = 0;
    std::uint32_t type = 0;    // list type for RIFF and LIST chunks
    std::uint64_t offset = 0;  // file offset of the chunk header
    std::uint32_t size = 0;    // the header's size field
    std::vector<Chunk> children;

    std::uint64_t dataOffset() const { return offset + 8; }
    // The first child with this id (for LIST: this list type), or null.
    const Chunk* find(std::uint32_t childId) const;
    const Chunk* findList(std::uint32_t listType) const;
    std::vector<const Chunk*> all(std::uint32_t childId) const;
};

class File {
public:
    // Lists nested deeper than this are not walked into (a fault is recorded instead).
    static constexpr int kMaxDepth = 32;

    // Reads and walks `path`; throws std::runtime_error when it cannot be read.
    explicit File(const std::filesystem::path& path);
    // Walks bytes already in memory.
    explicit File(std::vector<std::uint8_t> bytes);

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    // Top-level chunks (the RIFF chunks).
    const std::vector<Chunk>& top() const { return m_top; }
    // Structural faults found while walking: sizes running past their parent, odd layout.
    const std::vector<std::string>& faults() const { return m_faults; }

    std::uint8_t u8(std::uint64_t at) const;
    std::uint16_t u16(std::uint64_t at) const;
    std::uint32_t u32(std::uint64_t at) const;
    std::int16_t i16(std::uint64_t at) const { return std::int16_t(u16(at)); }
    std::uint64_t u64(std::uint64_t at) const;
    std::vector<std::uint8_t> slice(std::uint64_t at, std::uint64_t size) const;

private:
    void walk(std::uint64_t begin, std::uint64_t end, std::vector<Chunk>& into, int depth);

    std::vector<std::uint8_t> m_bytes;
    std::vector<Chunk> m_top;
    std::vector<std::string> m_faults;
};

}  // namespace riff
