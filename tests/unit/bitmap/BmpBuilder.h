// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bitmap files put together field by field, so a test can set or break each field on its own.
#include "tests/support/LittleEndian.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bitmaptest {

using Bytes = std::vector<std::uint8_t>;

using testsupport::put16;
using testsupport::put32;

inline std::uint32_t get32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A file with a 40-byte info header: `colors` table entries (entry i = {i, 2i, 3i, 0}), then
// `pixels` at bfOffBits = 54 + 4 × colors; bfSize the file's length.
inline Bytes infoFile(int width, int height, int bitCount, std::uint32_t colors, const Bytes& pixels,
                      std::uint32_t clrUsed = 0, std::uint32_t compression = 0)
{
    Bytes b(54 + 4 * colors);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<std::uint32_t>(bitCount));
    put32(b, 30, compression);
    put32(b, 34, static_cast<std::uint32_t>(pixels.size()));
    put32(b, 46, clrUsed);
    for (std::uint32_t i = 0; i < colors; ++i) {
        b[54 + 4 * i] = static_cast<std::uint8_t>(i);
        b[55 + 4 * i] = static_cast<std::uint8_t>(2 * i);
        b[56 + 4 * i] = static_cast<std::uint8_t>(3 * i);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// A file with a 12-byte core header and `colors` RGB triples (entry i = {i, 2i, 3i}).
inline Bytes coreFile(int width, int height, int bitCount, std::uint32_t colors, const Bytes& pixels)
{
    Bytes b(26 + 3 * colors);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 10, static_cast<std::uint32_t>(b.size()));
    put32(b, 14, 12);
    put16(b, 18, static_cast<std::uint32_t>(width));
    put16(b, 20, static_cast<std::uint32_t>(height));
    put16(b, 22, 1);
    put16(b, 24, static_cast<std::uint32_t>(bitCount));
    for (std::uint32_t i = 0; i < colors; ++i) {
        b[26 + 3 * i] = static_cast<std::uint8_t>(i);
        b[27 + 3 * i] = static_cast<std::uint8_t>(2 * i);
        b[28 + 3 * i] = static_cast<std::uint8_t>(3 * i);
    }
    b.insert(b.end(), pixels.begin(), pixels.end());
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

inline void writeFile(const std::string& path, const Bytes& b)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A private folder for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir()
    {
        char name[] = "/tmp/gw-bitmap-XXXXXX";
        m_path = ::mkdtemp(name);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace bitmaptest
