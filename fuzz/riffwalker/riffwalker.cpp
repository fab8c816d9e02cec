// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' RIFF walker over arbitrary bytes: every chunk it reports lies inside its parent and
// the file, and reading any field of any chunk either succeeds inside the file or throws.
#include "tests/support/RiffWalker.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace {

void visit(const riff::File& file, const riff::Chunk& chunk, std::uint64_t parentEnd)
{
    const std::uint64_t end = chunk.dataOffset() + chunk.size;
    if (end > parentEnd || end > file.bytes().size())
        std::abort();
    (void)chunk.find(riff::fcc("strh"));
    (void)chunk.findList(riff::fcc("strl"));
    (void)chunk.all(riff::fcc("LIST"));
    try {
        (void)file.u32(chunk.dataOffset());
        (void)file.u64(chunk.dataOffset() + chunk.size - 8);
        (void)file.slice(chunk.dataOffset(), chunk.size);
        (void)file.slice(chunk.offset + chunk.size, ~std::uint64_t{0} - 2);
    } catch (const std::out_of_range&) {
    }
    for (const riff::Chunk& child : chunk.children)
        visit(file, child, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const riff::File file(std::vector<std::uint8_t>(data, data + size));
    for (const riff::Chunk& top : file.top())
        visit(file, top, size);
    return 0;
}
