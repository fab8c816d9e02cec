// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping through a series of 1,000 same-sized images in the Holder window: the time per step,
// how often the display was erased as a whole between them (the goal is never: a same-sized
// image is drawn straight over the last), and what the series costs in memory per image (it
// holds names, not images).
#include "grabwell/Unit2.h"
#include "controls/Mrpanel.h"

#include <QApplication>
#include <QFile>
#include <QPaintEvent>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kImages = 1000;

// Paint requests of the display that reach beyond the picture's place: the panel erased to
// black around it.
class EraseWatch : public QObject {
public:
    explicit EraseWatch(grabwell::TForm2& form) : m_form(form) { form.DPanel->installEventFilter(this); }
    int erases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect picture = m_form.pictureRect() & m_form.DPanel->rect();
            if (!picture.contains(static_cast<QPaintEvent*>(event)->rect()))
                ++erases;
        }
        return false;
    }

private:
    grabwell::TForm2& m_form;
};

long residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

QByteArray bitmapOf(int width, int height, std::uint8_t shade)
{
    const int row = (width * 3 + 3) / 4 * 4;
    QByteArray file(54 + row * height, static_cast<char>(shade));
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(v >> (8 * i));
    };
    for (int i = 0; i < 54; ++i)
        file[i] = 0;
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<std::uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 24;
    return file;
}

void HolderStepThroughSameSizedSeries(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    grabwell::TForm2 form;
    const long before = residentBytes();
    for (int i = 0; i < kImages; ++i) {
        QFile out(form.NewImageFile());
        if (!out.open(QIODevice::WriteOnly) || out.write(bitmapOf(width, height, static_cast<std::uint8_t>(i))) < 0) {
            state.SkipWithError("cannot write the series");
            return;
        }
    }
    const long seriesBytes = residentBytes() - before;
    form.show();
    QCoreApplication::processEvents();

    EraseWatch watch(form);
    int steps = 0;
    for (auto _ : state) {
        form.SpinButton1UpClick(nullptr);
        QCoreApplication::processEvents();
        ++steps;
    }
    state.counters["panel_erases"] = watch.erases;
    state.counters["steps"] = steps;
    state.counters["series_resident_bytes_per_image"] = static_cast<double>(seriesBytes) / kImages;
    state.counters["image_file_bytes"] = static_cast<double>(bitmapOf(width, height, 0).size());
}
// Smaller than the display (centred on black) and larger than it (cut off at its edges).
BENCHMARK(HolderStepThroughSameSizedSeries)
    ->Args({200, 100})
    ->Args({640, 480})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kImages);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
