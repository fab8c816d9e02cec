// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A logical palette as the grab takes it from the screen: version 0x0300 and up to 256 entries of
// red, green, blue and flags, exactly as the display reports them. Display-free.
#include <cstdint>
#include <vector>

namespace bitmap {

struct PaletteEntry {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct LogPalette {
    std::uint16_t palVersion = 0x0300;
    std::vector<PaletteEntry> palPalEntry;  // palNumEntries is its size, at most 256
    std::uint16_t palNumEntries() const { return static_cast<std::uint16_t>(palPalEntry.size()); }
    friend bool operator==(const LogPalette&, const LogPalette&) = default;
};

inline constexpr std::size_t kMaxPaletteEntries = 256;

}  // namespace bitmap
