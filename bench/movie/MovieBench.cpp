// SPDX-License-Identifier: GPL-3.0-or-later
// The tool of the movie benchmark scripts:
//   movie_bench make DIR COUNT WIDTH HEIGHT   writes DIR/1.bmp .. DIR/COUNT.bmp, 24-bit, each different
//   movie_bench build DIR COUNT MOVIE        builds MOVIE from them as the Holder's Make Movie does
//   movie_bench riffs MOVIE                  lists the file's RIFF chunks (type and size)
#include "grabwell/core/MovieBuild.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Picks one of three jobs by the first argument and the argument count. make writes numbered
// bitmaps, build hands files of those same names, in order, to MovieBuild and WriteMovie, and
// riffs hops over a finished file's top-level chunks reading only their headers. Quiet lets build
// run unattended: progress and beeps are dropped, while messages go to stderr and are counted, and
// a single one fails the build. A failed make or build gives 1, unmatched arguments 2.
class Quiet : public grabwell::MovieSurroundings {
public:
    int messages = 0;

    void showProgress(const QString&) override {}
    void showMessage(const QString& text) override
    {
        ++messages;
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    void warningBeep() override {}
};

// Lowest byte first, as BMP fields are stored: 54 becomes 36 00 00 00 in hex. at() throws if the
// field would run past the end.
void put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v.at(at + std::size_t(i)) = std::uint8_t(x >> (8 * i));
}

int make(const std::string& dir, int count, int width, int height)
{
    // Rows are padded to four bytes: 5 pixels are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes
    // for 15 of colour.
    const std::uint32_t stride = std::uint32_t((width * 24 + 31) / 32 * 4);
    const std::uint32_t bits = stride * std::uint32_t(height);
    std::vector<std::uint8_t> file(54 + bits, 0);
    file.at(0) = 'B';
    file.at(1) = 'M';
    put32(file, 2, 54 + bits);
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, std::uint32_t(width));
    put32(file, 22, std::uint32_t(height));
    file.at(26) = 1;
    file.at(28) = 24;
    put32(file, 34, bits);
    // A fixed seed makes each run write the same files. It must not be zero, or the shifts and
    // xors below would yield zero for ever.
    std::uint64_t state = 88172645463325252ull;
    for (int n = 1; n <= count; ++n) {
        // A moving gradient with noise: every frame differs, as captures of a changing screen do.
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = file.data() + 54 + std::size_t(y) * stride;
            for (int x = 0; x < width; ++x) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                // Blue, green, red, each cut to its low byte: x = 250 in frame 10 gives 260,
                // stored as 4.
                row[3 * x] = std::uint8_t(x + n);
                row[3 * x + 1] = std::uint8_t(y + 2 * n);
                row[3 * x + 2] = std::uint8_t(state);
            }
        }
        std::ofstream out(dir + "/" + std::to_string(n) + ".bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        if (!out)
            return 1;
    }
    return 0;
}

int build(const std::string& dir, int count, const std::string& movie)
{
    QStringList files;
    for (int n = 1; n <= count; ++n)
        files << QString::fromStdString(dir + "/" + std::to_string(n) + ".bmp");
    Quiet quiet;
    grabwell::MovieBuild b(files, quiet);
    if (!b.start())
        return 1;
    b.FramesPerSecond = 15;
    b.MovieFile = QString::fromStdString(movie);
    const bool written = grabwell::WriteMovie(b);
    // Called even when writing failed, so its result is kept apart and joined with the other
    // checks afterwards.
    const bool completed = b.finish();
    return written && completed && quiet.messages == 0 ? 0 : 1;
}

int riffs(const std::string& movie)
{
    std::ifstream in(movie, std::ios::binary);
    std::uint64_t at = 0;
    unsigned char h[12];
    while (in.read(reinterpret_cast<char*>(h), 12)) {
        const std::uint32_t size = std::uint32_t(h[4]) | std::uint32_t(h[5]) << 8 | std::uint32_t(h[6]) << 16 |
                                   std::uint32_t(h[7]) << 24;
        std::printf("%.4s %.4s %u at %llu\n", reinterpret_cast<char*>(h), reinterpret_cast<char*>(h + 8), size,
                    static_cast<unsigned long long>(at));
        // The size leaves out the 8 bytes of id and size, and an odd chunk has a pad byte: 1001
        // moves on by 8 + 1001 + 1 = 1010.
        at += 8 + size + (size & 1);
        in.seekg(std::streamoff(at));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv, argv + argc);
    if (a.size() == 6 && a[1] == "make")
        return make(a[2], std::stoi(a[3]), std::stoi(a[4]), std::stoi(a[5]));
    if (a.size() == 5 && a[1] == "build")
        return build(a[2], std::stoi(a[3]), a[4]);
    if (a.size() == 3 && a[1] == "riffs")
        return riffs(a[2]);
    std::fprintf(stderr, "usage: movie_bench make DIR COUNT WIDTH HEIGHT | build DIR COUNT MOVIE | riffs MOVIE\n");
    return 2;
}
