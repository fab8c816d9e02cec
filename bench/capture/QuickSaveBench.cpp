// SPDX-License-Identifier: GPL-3.0-or-later
// A capture of a full-screen xterm to Quick Save, from the release to the file on disk (the
// delivery that follows the 250 ms wait: grab, free-name search, save), against
// `import -window ID file.bmp` and `xwd -id ID` of the same window in the same run; and its save
// alone, under a new name and replacing the last file (flushed first). Prints the ratios at the
// end. Runs under an X server of its own (scripts/bench.sh, tests/e2e/with-x.sh).
#include "grabwell/Radunit1.h"
#include "grabwell/Unit2.h"
#include "bitmap/Bitmap.h"
#include "bitmap/Grab.h"
#include "tests/support/X11Screen.h"
#include "platform/app/Application.h"
#include "platform/x11/Windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace x11 = platform::x11;

namespace {

// Times the program's own capture-to-file path on a real window and two command-line programs
// capturing the same window. main points HOME at a temporary directory, creates the application
// and its two forms, starts an xterm and waits until it fills the screen; the benchmarks then read
// its id from g_window. Each result file is checked and deleted with the clock stopped. The
// reporter keeps the times by function name, and main prints the ratios from them.
x11::WindowId g_window = 0;
QString g_pictures;
QString g_work;

// Tests the condition before looking at the clock, so a condition that already holds returns at
// once. Between tests it handles Qt events, so that the forms stay live, and sleeps 10 ms; false
// means that timeoutMs passed first.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

void GrabwellQuickSave(benchmark::State& state)
{
    grabwell::Form1->Roll1->setItemIndex(2);
    grabwell::Form1->WholeWindow = true;
    // The name can be fixed because the file is removed after each iteration, which leaves the
    // same name free for the next one.
    const QString saved = g_pictures + "/0.BMP";
    for (auto _ : state) {
        grabwell::Form1->SendToDestination(g_window);
        // Checking and deleting the file are not part of a capture, so they run with the clock
        // stopped.
        state.PauseTiming();
        // size() is 0 for a missing file as well as for an empty one, so one test covers both.
        if (QFileInfo(saved).size() == 0)
            state.SkipWithError("no file was written");
        QFile::remove(saved);
        state.ResumeTiming();
    }
}
BENCHMARK(GrabwellQuickSave)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The two halves of the delivery on their own: the grab, and the save of the grabbed image.
void GrabOnly(benchmark::State& state)
{
    for (auto _ : state) {
        bitmap::TBitmap bitmap;
        bitmap::GrabWindow(testsupport::x11Screen(), g_window, bitmap, true);
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
}
BENCHMARK(GrabOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The save replaces the file the last iteration wrote: the new file is flushed to the disk before
// it takes the name.
void SaveOnly(benchmark::State& state)
{
    bitmap::TBitmap bitmap;
    bitmap::GrabWindow(testsupport::x11Screen(), g_window, bitmap, true);
    const QString out = g_work + "/save.bmp";
    for (auto _ : state) {
        bitmap.SaveToFile(out);
    }
    QFile::remove(out);
}
BENCHMARK(SaveOnly)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// The same save under a name no file has (removed before each iteration, untimed): no flush.
void SaveNewFile(benchmark::State& state)
{
    bitmap::TBitmap bitmap;
    bitmap::GrabWindow(testsupport::x11Screen(), g_window, bitmap, true);
    const QString out = g_work + "/new.bmp";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(out);
        state.ResumeTiming();
        bitmap.SaveToFile(out);
    }
    QFile::remove(out);
}
BENCHMARK(SaveNewFile)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

// Runs one program per iteration, including its start-up in the measured time. A run counts as
// failed after 60 seconds, on a non-zero exit code, or when it leaves no bytes in `out`. The file
// is deleted each time, so an old result cannot pass for a new one.
void runPeer(benchmark::State& state, const QString& program, const QStringList& args, const QString& out)
{
    for (auto _ : state) {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            state.SkipWithError("the peer failed");
        state.PauseTiming();
        if (QFileInfo(out).size() == 0)
            state.SkipWithError("the peer wrote nothing");
        QFile::remove(out);
        state.ResumeTiming();
    }
}

void ImportWindow(benchmark::State& state)
{
    const QString out = g_work + "/import.bmp";
    runPeer(state, "import", {"-window", QString::number(g_window), out}, out);
}
BENCHMARK(ImportWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void XwdWindow(benchmark::State& state)
{
    const QString out = g_work + "/window.xwd";
    runPeer(state, "xwd", {"-id", QString::number(g_window), "-out", out}, out);
}
BENCHMARK(XwdWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// The console report, keeping each benchmark's real time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (!run.error_occurred)
                realMs[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realMs;
};

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    g_pictures = home.path() + "/Pictures";
    g_work = home.path() + "/work";
    QDir().mkpath(g_work);

    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication app(argc, argv);
    platform::setTitle("Grabwell");
    grabwell::Form1 = new grabwell::TForm1;
    grabwell::Form2 = new grabwell::TForm2;
    grabwell::Form1->show();

    // The target: a full-screen xterm.
    QProcess xterm;
    xterm.start("xterm", {"-fullscreen", "-title", "gw-bench-target"});
    QProcess search;
    search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^gw-bench-target$"});
    search.waitForFinished(30000);
    g_window = QString::fromUtf8(search.readAllStandardOutput()).section('\n', 0, 0).toUInt();
    const x11::Rect screen = x11::screenRect();
    if (g_window == 0 || !waitFor([&] { return x11::windowRect(g_window) == screen; })) {
        std::fprintf(stderr, "the full-screen target window did not appear\n");
        return 1;
    }
    std::printf("target: window %u, %d x %d\n", g_window, screen.width(), screen.height());

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.realMs["GrabwellQuickSave"];
    const double import = reporter.realMs["ImportWindow"];
    const double xwd = reporter.realMs["XwdWindow"];
    if (ours > 0) {
        std::printf(
            "quick save of a full-screen window: %.2f ms; import %.2f ms (%.1fx); xwd %.2f ms (%.1fx, goal >= 3x)\n",
            ours, import, import / ours, xwd, xwd / ours);
    }
    const double replacing = reporter.realMs["SaveOnly"];
    const double fresh = reporter.realMs["SaveNewFile"];
    if (replacing > 0 && fresh > 0)
        std::printf("its save alone: a new file %.2f ms; replacing the last one, flushed first, %.2f ms (%.1fx)\n",
                    fresh, replacing, replacing / fresh);
    xterm.kill();
    xterm.waitForFinished();
    delete grabwell::Form2;
    delete grabwell::Form1;
    return 0;
}
