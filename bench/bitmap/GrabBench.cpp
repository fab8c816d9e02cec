// SPDX-License-Identifier: GPL-3.0-or-later
// A full-screen grab written as a bitmap file, against ImageMagick's `import -window root` and
// `xwd -root`, which do the same work from the command line. Run under an X server of the size
// wanted (scripts/bench.sh gives 1920x1080x24).
#include "bench/bitmap/PeerProcess.h"
#include "bench/bitmap/RatioReporter.h"
#include "bitmap/Grab.h"
#include "tests/support/X11Screen.h"
#include "platform/x11/Grab.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QString g_dir;

QRect screen()
{
    return QGuiApplication::primaryScreen()->geometry();
}

void GrabToBmp(benchmark::State& state)
{
    const QString file = g_dir + "/ours.bmp";
    for (auto _ : state) {
        bitmap::TBitmap b;
        if (!bitmap::GrabScreenRect(testsupport::x11Screen(), screen(), b)) {
            state.SkipWithError("grab failed");
            return;
        }
        b.SaveToFile(file);
    }
    state.SetBytesProcessed(state.iterations() * screen().width() * screen().height() * 3);
}

void GrabOnly(benchmark::State& state)
{
    for (auto _ : state) {
        bitmap::TBitmap b;
        benchmark::DoNotOptimize(bitmap::GrabScreenRect(testsupport::x11Screen(), screen(), b));
    }
}

void ImportRoot(benchmark::State& state)
{
    benchsupport::peerLoop(state, {"import", "-window", "root", (g_dir + "/import.bmp").toStdString()});
}

void XwdRoot(benchmark::State& state)
{
    benchsupport::peerLoop(state, {"xwd", "-root", "-silent", "-out", (g_dir + "/root.xwd").toStdString()});
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = dir.path();
    std::printf("screen %dx%d, depth %d, MIT-SHM %s\n", screen().width(), screen().height(),
                QGuiApplication::primaryScreen()->depth(), platform::x11::sharedMemoryAvailable() ? "yes" : "no");
    benchmark::RegisterBenchmark("grab_to_bmp", GrabToBmp)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("grab_only", GrabOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("import_window_root", ImportRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("xwd_root", XwdRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"grab_to_bmp", "import_window_root"}, {"grab_to_bmp", "xwd_root"}}, 3.0);
    benchmark::Shutdown();
    return 0;
}
