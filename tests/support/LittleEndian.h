// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Little-endian fields put into a byte buffer that grows to hold them, as the tests build file
// headers by hand. Header-only, no Qt.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

inline void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

}  // namespace testsupport
