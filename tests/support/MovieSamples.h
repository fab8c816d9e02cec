// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Test material for movie files: series of uncompressed frames in bitmap layout (bottom row
// first, rows padded to 4 bytes) with their format block, the pixels each frame must decode to,
// and the outside tools that read our movies back (ffprobe, ffmpeg).
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace samples {

struct Series {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<std::uint8_t> format;               // 40-byte info header and colour table
    std::vector<std::vector<std::uint8_t>> frames;  // pixel rows as stored in a bitmap file

    int strideBytes() const { return ((width * bitsPerPixel + 31) / 32) * 4; }
    // Frame `i` as packed top-down RGB, what a decoder must give.
    std::vector<std::uint8_t> rgb(std::size_t i) const;
    // Frame `i` of an 8-bit series as top-down colour indexes.
    std::vector<std::uint8_t> indexes(std::size_t i) const;
};

// `count` frames of pseudo-random pixels (every frame different) at 24 or 8 bits per pixel.
Series makeSeries(int width, int height, int bitsPerPixel, int count, std::uint32_t seed);

// The frames of `s` in `order` as a decoder must give them one after another (see Series::rgb).
std::vector<std::uint8_t> framesRgb(const Series& s, const std::vector<std::size_t>& order);

// Frame `i` of `s` as a bitmap file as every save writes it: file header, the series' format block,
// the frame.
std::vector<std::uint8_t> bitmapFile(const Series& s, std::size_t i);
// Writes `bytes` as the file `path`.
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Runs a command line, returns what it wrote to standard output; `status` gets its exit status.
std::vector<std::uint8_t> run(const std::string& command, int* status = nullptr);

// ffprobe's key=value answers for the first video stream (codec_name, width, height,
// r_frame_rate, nb_frames, nb_read_packets).
std::map<std::string, std::string> probe(const std::filesystem::path& movie);

// Every frame decoded by ffmpeg to packed RGB, concatenated; with `seekSeconds` >= 0 only the
// first frame at or after that time, found by seeking.
std::vector<std::uint8_t> decodeRgb(const std::filesystem::path& movie, double seekSeconds = -1, int frames = 0);
// The same in another pixel format of ffmpeg's ("pal8": indexes, then the palette).
std::vector<std::uint8_t> decode(const std::filesystem::path& movie, const std::string& pixelFormat,
                                 double seekSeconds = -1, int frames = 0);

// A fresh private folder, removed when the object goes.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    // Names in the folder, sorted.
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_path;
};

}  // namespace samples
