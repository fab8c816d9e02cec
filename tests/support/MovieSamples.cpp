// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/MovieSamples.h"
#include "tests/support/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace samples {

namespace {

using testsupport::put32;

// Quotes a path for the shell that popen starts, so spaces and most special characters reach the
// program as they are. The path must hold no single quote itself.
std::string quoted(const std::filesystem::path& p)
{
    return "'" + p.string() + "'";
}

}  // namespace

// The same arguments give the same bytes on every run: one generator, started from `seed`, fills
// the palette first and then the frames in order, so changing the order of the draws changes every
// sample.
Series makeSeries(int width, int height, int bitsPerPixel, int count, std::uint32_t seed)
{
    Series s;
    s.width = width;
    s.height = height;
    s.bitsPerPixel = bitsPerPixel;
    // Only 8-bit frames carry a palette: 40 + 4 * 256 = 1064 bytes of format, against 40 for
    // 24-bit.
    const int colours = bitsPerPixel == 8 ? 256 : 0;
    s.format.assign(40 + 4 * std::size_t(colours), 0);
    put32(s.format, 0, 40);
    put32(s.format, 4, std::uint32_t(width));
    put32(s.format, 8, std::uint32_t(height));
    // Planes and bits per pixel are 16-bit fields; their high bytes stay 0 from the assign above.
    s.format[12] = 1;
    s.format[14] = std::uint8_t(bitsPerPixel);
    put32(s.format, 20, std::uint32_t(s.strideBytes() * height));
    put32(s.format, 32, std::uint32_t(colours));
    std::mt19937 random(seed);
    // The fourth byte of each palette entry is reserved and stays 0.
    for (int c = 0; c < colours; ++c)
        for (int k = 0; k < 3; ++k)
            s.format[40 + 4 * std::size_t(c) + std::size_t(k)] = std::uint8_t(random());
    // Bytes of a row that hold pixels, rounded up: 5 pixels at 24 bits give (120 + 7) / 8 = 15.
    const int used = (width * bitsPerPixel + 7) / 8;
    for (int f = 0; f < count; ++f) {
        std::vector<std::uint8_t> bits(std::size_t(s.strideBytes()) * std::size_t(height), 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < used; ++x)  // row padding stays 0
                bits[std::size_t(y * s.strideBytes() + x)] = std::uint8_t(random());
        s.frames.push_back(std::move(bits));
    }
    return s;
}

// Turns a stored frame into top-down RGB without row padding, the layout ffmpeg's rgb24 output
// has, so the two can be compared byte for byte. An index past the last frame throws.
std::vector<std::uint8_t> Series::rgb(std::size_t i) const
{
    const auto& bits = frames.at(i);
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(width * height * 3));
    for (int row = height - 1; row >= 0; --row) {  // bottom row first in the file
        const std::uint8_t* line = bits.data() + std::size_t(row * strideBytes());
        for (int x = 0; x < width; ++x) {
            // A 24-bit pixel is its own blue, green, red triple; an 8-bit one is looked up in the
            // palette, where index 2 starts at format byte 40 + 8 = 48.
            const std::uint8_t* bgr = bitsPerPixel == 24 ? line + 3 * x : format.data() + 40 + 4 * line[x];
            out.push_back(bgr[2]);
            out.push_back(bgr[1]);
            out.push_back(bgr[0]);
        }
    }
    return out;
}

// `order` may repeat or leave out frames; the result follows it exactly.
std::vector<std::uint8_t> framesRgb(const Series& s, const std::vector<std::size_t>& order)
{
    std::vector<std::uint8_t> all;
    for (std::size_t i : order) {
        const auto f = s.rgb(i);
        all.insert(all.end(), f.begin(), f.end());
    }
    return all;
}

std::vector<std::uint8_t> bitmapFile(const Series& s, std::size_t i)
{
    const auto& bits = s.frames.at(i);
    const std::uint32_t offBits = 14 + std::uint32_t(s.format.size());
    const std::uint32_t size = offBits + std::uint32_t(bits.size());
    std::vector<std::uint8_t> f = {'B', 'M'};
    // The rest of the 14-byte file header, low byte first: file size, the two reserved 16-bit
    // fields as one zero, and where the pixels start (1078 for an 8-bit frame).
    for (std::uint32_t v : {size, 0u, offBits})
        for (int k = 0; k < 4; ++k)
            f.push_back(std::uint8_t(v >> (8 * k)));
    f.insert(f.end(), s.format.begin(), s.format.end());
    f.insert(f.end(), bits.begin(), bits.end());
    return f;
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Returns standard output only. It throws when the pipe cannot be opened; a command that is not
// found or fails shows only in `status`.
std::vector<std::uint8_t> run(const std::string& command, int* status)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[65536];
    std::size_t n;
    // Reads to the end before pclose, so a command with much output is not cut off by a closed
    // pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    const int raw = ::pclose(pipe);
    // -1 stands for a command that did not exit by itself, such as one ended by a signal.
    if (status)
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}

// A line such as "width=64" becomes fields["width"] = "64". The exit status is not looked at, so a
// movie ffprobe cannot read shows as missing fields.
std::map<std::string, std::string> probe(const std::filesystem::path& movie)
{
    // -count_packets makes ffprobe read the stream through for nb_read_packets, while nb_frames is
    // what the container declares.
    const auto out = run("ffprobe -v error -count_packets -select_streams v:0 -show_entries "
                         "stream=codec_name,width,height,r_frame_rate,nb_frames,nb_read_packets "
                         "-of default=noprint_wrappers=1 " +
                         quoted(movie));
    std::map<std::string, std::string> fields;
    std::istringstream lines(std::string(out.begin(), out.end()));
    std::string line;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return fields;
}

// Palette indexes top row first, without padding. Meant for 8-bit series, where one byte is one
// pixel.
std::vector<std::uint8_t> Series::indexes(std::size_t i) const
{
    std::vector<std::uint8_t> out;
    for (int row = height - 1; row >= 0; --row) {
        const std::uint8_t* line = frames.at(i).data() + std::size_t(row * strideBytes());
        out.insert(out.end(), line, line + width);
    }
    return out;
}

std::vector<std::uint8_t> decodeRgb(const std::filesystem::path& movie, double seekSeconds, int frames)
{
    return decode(movie, "rgb24", seekSeconds, frames);
}

// A negative `seekSeconds` leaves out the seek, and `frames` of 0 or less decodes to the end.
std::vector<std::uint8_t> decode(const std::filesystem::path& movie, const std::string& pixelFormat, double seekSeconds,
                                 int frames)
{
    std::ostringstream cmd;
    cmd << "ffmpeg -v error -nostdin ";
    if (seekSeconds >= 0)
        cmd << "-ss " << seekSeconds << " ";
    // Passthrough keeps ffmpeg from repeating or dropping frames to even out the rate, so the
    // output has the frames the movie has.
    cmd << "-i " << quoted(movie) << " -fps_mode passthrough ";
    if (frames > 0)
        cmd << "-frames:v " << frames << " ";
    cmd << "-f rawvideo -pix_fmt " << pixelFormat << " -";
    return run(cmd.str());
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp writes the final name over the X's in place, hence the writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "aviwriter-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::vector<std::string> ScratchFolder::names() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare with a plain list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace samples
