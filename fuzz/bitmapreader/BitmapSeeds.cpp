// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the bitmap forms the tests make (every depth, RLE, bit fields, core headers, top-down)
// and a few of their broken copies into a folder, as a starting corpus.
#include "tests/support/OddBitmaps.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int n = 0;
    const auto write = [&](const oddbitmaps::Bytes& bytes) {
        std::ofstream out(folder + "/form" + std::to_string(n++) + ".bmp", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    const auto forms = oddbitmaps::forms();
    for (const auto& f : forms)
        if (!write(f.bytes))
            return 1;
    // One of every kind of lie, from the first form it was applied to.
    for (const auto& odd : oddbitmaps::lying(forms))
        if (odd.name.rfind("RLE", 0) == 0 && !write(odd.bytes))
            return 1;
    return 0;
}
