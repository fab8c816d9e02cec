// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One colour channel of a packed pixel, given by its bit mask (a bitfields bitmap's masks, a
// true-colour visual's red, green and blue masks): reading it out as 8 bits and putting 8 bits in.
#include <bit>
#include <cstdint>

namespace platform::pixels {

struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;  // the channel's largest value, after the shift
};

constexpr Channel channelOf(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0) {
        return c;
    }
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    return c;
}

// The channel's value in `pixel` scaled to 0..255, rounded to nearest; 0 for an empty mask.
constexpr std::uint8_t expand(const Channel& c, std::uint32_t pixel)
{
    if (c.max == 0) {
        return 0;
    }
    const std::uint32_t v = (pixel & c.mask) >> c.shift;
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) * 255 + c.max / 2) / c.max);
}

// An 8-bit value placed into the channel: its top bits when the channel is narrower, shifted up
// when it is wider; 0 for an empty mask.
constexpr std::uint32_t compose(std::uint32_t value8, std::uint32_t mask)
{
    if (mask == 0) {
        return 0;
    }
    const int bits = std::popcount(mask);
    const int shift = std::countr_zero(mask);
    const std::uint32_t scaled = bits >= 8 ? value8 << (bits - 8) : value8 >> (8 - bits);
    return (scaled << shift) & mask;
}

}  // namespace platform::pixels
