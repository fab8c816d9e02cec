// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RiffWalker.h"

#include <fstream>
#include <stdexcept>

namespace riff {

// Packs the first character into the lowest byte, the order in which u32 reads a file, so the two
// compare directly: "RIFF" gives 0x46464952. The casts to uint8_t keep a negative char from
// sign-extending over the other bytes.
std::uint32_t fcc(const char (&code)[5])
{
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

std::string fccText(std::uint32_t code)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += char(code >> (8 * i));
    return s;
}

// Looks at direct children only and gives the first match in file order, or null. The pointer
// refers into `children`, so it lasts only as long as that vector stays unchanged.
const Chunk* Chunk::find(std::uint32_t childId) const
{
    for (const Chunk& c : children)
        if (c.id == childId)
            return &c;
    return nullptr;
}

const Chunk* Chunk::findList(std::uint32_t listType) const
{
    // Lists share the id LIST, so the type tells them apart.
    for (const Chunk& c : children)
        if (c.id == fcc("LIST") && c.type == listType)
            return &c;
    return nullptr;
}

std::vector<const Chunk*> Chunk::all(std::uint32_t childId) const
{
    std::vector<const Chunk*> found;
    for (const Chunk& c : children)
        if (c.id == childId)
            found.push_back(&c);
    return found;
}

File::File(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    m_bytes.resize(std::filesystem::file_size(path));
    in.read(reinterpret_cast<char*>(m_bytes.data()), std::streamsize(m_bytes.size()));
    // A short read also sets the fail state, so a partly read file throws here.
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    walk(0, m_bytes.size(), m_top, 0);
}

File::File(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes))
{
    walk(0, m_bytes.size(), m_top, 0);
}

std::uint8_t File::u8(std::uint64_t at) const
{
    if (at >= m_bytes.size())
        throw std::out_of_range("read past the end of the file at " + std::to_string(at));
    return m_bytes[at];
}

// Goes through u8 for each byte, so the wider readers inherit its bounds check.
std::uint16_t File::u16(std::uint64_t at) const
{
    return std::uint16_t(u8(at) | u8(at + 1) << 8);
}
std::uint32_t File::u32(std::uint64_t at) const
{
    return std::uint32_t(u16(at)) | std::uint32_t(u16(at + 2)) << 16;
}
std::uint64_t File::u64(std::uint64_t at) const
{
    return std::uint64_t(u32(at)) | std::uint64_t(u32(at + 4)) << 32;
}

std::vector<std::uint8_t> File::slice(std::uint64_t at, std::uint64_t size) const
{
    // Compares `size` with what is left, because `at + size` could wrap round and pass.
    if (at > m_bytes.size() || size > m_bytes.size() - at)
        throw std::out_of_range("slice past the end of the file");
    return {m_bytes.begin() + std::ptrdiff_t(at), m_bytes.begin() + std::ptrdiff_t(at + size)};
}

// Damage is recorded in m_faults and ends this level only; chunks already gathered stay, and the
// caller goes on after the list.
void File::walk(std::uint64_t begin, std::uint64_t end, std::vector<Chunk>& into, int depth)
{
    std::uint64_t at = begin;
    while (at < end) {
        if (end - at < 8) {
            m_faults.push_back("stray bytes at " + std::to_string(at));
            return;
        }
        Chunk c;
        c.offset = at;
        c.id = u32(at);
        c.size = u32(at + 4);
        // An odd body is followed by a pad byte that the size leaves out: size 5 at 12 gives 26.
        // The sum is 64-bit, so a huge size cannot wrap.
        const std::uint64_t next = at + 8 + c.size + (c.size & 1);
        if (at + 8 + c.size > end) {
            m_faults.push_back(fccText(c.id) + " at " + std::to_string(at) + " runs past its parent");
            return;
        }
        const bool list = c.id == fcc("RIFF") || c.id == fcc("LIST");
        if (depth == 0 && c.id != fcc("RIFF"))
            m_faults.push_back("top-level chunk " + fccText(c.id) + " is not RIFF");
        if (list) {
            if (c.size < 4) {
                m_faults.push_back("list at " + std::to_string(at) + " without a type");
                return;
            }
            c.type = u32(at + 8);
            // A list that is too deep is still kept, but without children, which bounds the
            // recursion.
            if (depth + 1 > kMaxDepth)
                m_faults.push_back("lists nested deeper than " + std::to_string(kMaxDepth) + " at " +
                                   std::to_string(at));
            else
                walk(at + 12, at + 8 + c.size, c.children, depth + 1);
        }
        into.push_back(std::move(c));
        at = next;
    }
    // Only a last chunk's pad byte can overshoot `end`; at the top level its absence is accepted.
    if (at != end && depth > 0)
        m_faults.push_back("padding runs past a list ending at " + std::to_string(end));
}

}  // namespace riff
