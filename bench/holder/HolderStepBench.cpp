// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping onto a 3840 × 2160 24-bit image: the Holder tests, loads and renders the file into its
// picture, as one step through the series does. Beside it, Qt's own BMP reader doing the same
// work, and the bound of a step: the file read once into fresh memory and a fresh picture of its
// size written once. The goals: faster than Qt, and within twice the bound.
#include "tests/unit/holder/BmpBytes.h"
#include "bench/bitmap/RatioReporter.h"
#include "bitmap/FileBytes.h"
#include "grabwell/core/HolderSeries.h"

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString& uhdFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        holdertest::BmpShape shape;
        shape.width = 3840;
        shape.height = 2160;
        shape.pixel = [](int x, int y) { return static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u)); };
        const QString p = dir.filePath("uhd.bmp");
        holdertest::writeBytes(p, holdertest::makeBmp(shape));
        return p;
    }();
    return path;
}

void HolderStepOntoUhdImage(benchmark::State& state)
{
    const QString& path = uhdFile();
    grabwell::HolderImage image;
    for (auto _ : state) {
        if (!grabwell::isValidBitmapFile(path) || grabwell::loadImageFile(path, image) != grabwell::LoadResult::Loaded)
            state.SkipWithError("refused");
        QImage picture = grabwell::renderImage(image, QSize(3840, 2160));
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(HolderStepOntoUhdImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void QtReaderUhdImage(benchmark::State& state)
{
    const QString& path = uhdFile();
    for (auto _ : state) {
        QImage picture(path, "BMP");
        picture = picture.convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(QtReaderUhdImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void StepBoundUhdImage(benchmark::State& state)
{
    const std::string path = uhdFile().toStdString();
    for (auto _ : state) {
        const bitmap::FileReader file(path);
        const auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(file.size()));
        if (file.readAt(0, bytes.get(), file.size()) != file.size())
            state.SkipWithError("short read");
        QImage picture(3840, 2160, QImage::Format_RGB32);
        picture.fill(0xFF000000u | bytes[static_cast<std::size_t>(file.size() / 2)]);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(StepBoundUhdImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"HolderStepOntoUhdImage", "QtReaderUhdImage"}}, 1.0);
    reporter.printRatios({{"HolderStepOntoUhdImage", "StepBoundUhdImage"}}, 0.5);
    benchmark::Shutdown();
    return 0;
}
