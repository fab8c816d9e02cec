// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping onto a 3840 × 2160 24-bit image: the Holder tests, loads and renders the file into its
// picture, as one step through the series does. The goal is under 50 ms per step. Qt's own BMP
// reader does the same work as the peer; the ratio of the two is printed at the end.
#include "tests/unit/holder/BmpBytes.h"
#include "bench/bitmap/RatioReporter.h"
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

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"HolderStepOntoUhdImage", "QtReaderUhdImage"}}, 1.0);
    benchmark::Shutdown();
    return 0;
}
