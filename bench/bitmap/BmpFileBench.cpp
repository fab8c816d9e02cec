// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a 1920 x 1080 24-bit bitmap file and loading it into TDIB, against ImageMagick's
// `convert` writing the same file from raw pixels and reading it. A save under a new name, and
// one that replaces an older file (whose data then reach the disk before it takes the name).
#include "bench/bitmap/PeerProcess.h"
#include "bench/bitmap/RatioReporter.h"
#include "bitmap/BmpFormat.h"
#include "bitmap/Dib.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times bitmap saves and loads in this process, and ImageMagick runs in child processes, over one
// generated picture. main fills g_pixels and writes the two input files into g_dir before the
// benchmarks run, since their bodies rely on both globals. RatioReporter gathers the times as they
// are reported, and main prints the ratios from it before deleting the directory.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
std::string g_dir;
std::vector<std::uint8_t> g_pixels;  // Bgrx32, top row first

// 54 bytes of headers plus the rows: 1920 pixels of 3 bytes make 5760, already a multiple of four,
// so 54 + 5760 * 1080 = 6,220,854.
std::int64_t fileBytes()
{
    return 54 + bitmap::rowBytes(kWidth, 24) * kHeight;
}

bitmap::ImageView view()
{
    // The stride is that of the four-byte pixels in memory, 7680, not of the 24-bit rows in the
    // file.
    return {kWidth, kHeight, 24, bitmap::PixelLayout::Bgrx32, g_pixels.data(), kWidth * 4, {}};
}

void Save(benchmark::State& state)
{
    const std::string file = g_dir + "/ours.bmp";
    for (auto _ : state) {
        state.PauseTiming();
        // Removed off the clock, so each timed save meets a free name; a missing file on the first
        // pass is no error.
        std::filesystem::remove(file);
        state.ResumeTiming();
        bitmap::writeBitmapFile(file, view());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

void SaveReplacing(benchmark::State& state)
{
    const std::string file = g_dir + "/replaced.bmp";
    // Written once untimed, so that the first timed save also has a file to replace.
    bitmap::writeBitmapFile(file, view());
    for (auto _ : state) {
        bitmap::writeBitmapFile(file, view());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

void Load(benchmark::State& state)
{
    const std::string file = g_dir + "/in.bmp";
    bitmap::TDIB dib;
    for (auto _ : state) {
        dib.LoadFromFile(file);
        benchmark::DoNotOptimize(dib.Bits.get());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

void ConvertSave(benchmark::State& state)
{
    // Raw pixels carry no header, so size and depth must be given here; the time includes starting
    // the process.
    benchsupport::peerLoop(state, {"convert", "-size", std::to_string(kWidth) + "x" + std::to_string(kHeight), "-depth",
                                   "8", "rgb:" + g_dir + "/in.rgb", "BMP3:" + g_dir + "/convert.bmp"});
}

void ConvertLoad(benchmark::State& state)
{
    benchsupport::peerLoop(state, {"convert", g_dir + "/in.bmp", "null:"});
}

}  // namespace

int main(int argc, char** argv)
{
    char name[] = "/tmp/gw-bmpbench-XXXXXX";
    g_dir = ::mkdtemp(name);
    g_pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kWidth) * kHeight * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i) {
        const auto v = static_cast<std::uint32_t>(i * 2654435761u);
        for (int c = 0; c < 3; ++c) {
            // Both buffers get one picture in opposite byte orders: i = 1 gives 0x9E3779B1, stored
            // as B1 79 37 in g_pixels and 37 79 B1 in rgb.
            g_pixels[4 * i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v >> (8 * c));
            rgb[3 * i + static_cast<std::size_t>(2 - c)] = static_cast<std::uint8_t>(v >> (8 * c));
        }
    }
    bitmap::writeBitmapFile(g_dir + "/in.bmp", view());
    std::ofstream(g_dir + "/in.rgb", std::ios::binary)
        .write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));

    // The names must match those given to printRatios below. Real time is used because convert
    // works in a child process.
    benchmark::RegisterBenchmark("save_bmp", Save)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("save_bmp_replacing", SaveReplacing)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("tdib_load", Load)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("convert_rgb_to_bmp", ConvertSave)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("convert_bmp_to_null", ConvertLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"save_bmp", "convert_rgb_to_bmp"}, {"tdib_load", "convert_bmp_to_null"}}, 10.0);
    std::printf("(goal also >= 1 GB/s for save and load: see bytes_per_second above; save_bmp_replacing\n"
                " waits for the disk, so it shows the cost of that)\n");
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}
