// SPDX-License-Identifier: GPL-3.0-or-later
// A full-screen grab written as a bitmap file, against ImageMagick's `import -window root` and
// `xwd -root`, which do the same work from the command line; and our grab in the process against
// its bound, a bare MIT-SHM read of the same screen into a segment made once. Run under an X
// server of the size wanted (scripts/bench.sh gives 1920x1080x24; GW_SCREEN=3840x2160x24 for 4K).
#include "bench/bitmap/PeerProcess.h"
#include "bench/bitmap/RatioReporter.h"
#include "bitmap/Grab.h"
#include "tests/support/X11Screen.h"
#include "platform/x11/Grab.h"
#include "platform/x11/Windows.h"
#include "platform/x11/Xcb.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>

namespace {

// Times grabbing the screen in this process, with and without saving it, and two command-line
// programs that write the root window to a file. main starts Qt first, since screen() needs a live
// application, then makes the temporary directory whose path the benchmarks share through g_dir.
// The reporter collects the times, and the grab with its save is compared with both programs.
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

// The bound of the in-process grab: the server writing the screen into a shared segment that is
// attached once, with nothing converted or allocated per read.
void BareShmGetImage(benchmark::State& state)
{
    xcb_connection_t* conn = platform::x11::connection();
    xcb_screen_t* scr = platform::x11::defaultScreen();
    const std::size_t bytes = std::size_t{scr->width_in_pixels} * scr->height_in_pixels * 4 + 4096;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* addr = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);  // NOLINT(performance-no-int-to-ptr)
    if (addr == reinterpret_cast<void*>(-1)) {                                  // NOLINT(performance-no-int-to-ptr)
        state.SkipWithError("no shared memory");
        return;
    }
    const xcb_shm_seg_t seg = xcb_generate_id(conn);
    xcb_generic_error_t* attachError = xcb_request_check(
        conn, xcb_shm_attach_checked(conn, seg, static_cast<std::uint32_t>(id), 0));
    shmctl(id, IPC_RMID, nullptr);
    if (attachError != nullptr) {
        std::free(attachError);  // NOLINT(cppcoreguidelines-no-malloc): xcb's allocation
        shmdt(addr);
        state.SkipWithError("MIT-SHM refused");
        return;
    }
    for (auto _ : state) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
            conn,
            xcb_shm_get_image(conn, scr->root, 0, 0, scr->width_in_pixels, scr->height_in_pixels, ~0u,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
            &error);
        if (reply == nullptr) {
            std::free(error);  // NOLINT(cppcoreguidelines-no-malloc): xcb's allocation
            state.SkipWithError("read refused");
            break;
        }
        std::free(reply);  // NOLINT(cppcoreguidelines-no-malloc): xcb's allocation
    }
    xcb_shm_detach(conn, seg);
    xcb_flush(conn);
    shmdt(addr);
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
    benchmark::RegisterBenchmark("bare_shm_get_image", BareShmGetImage)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("import_window_root", ImportRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("xwd_root", XwdRoot)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios({{"grab_to_bmp", "import_window_root"}, {"grab_to_bmp", "xwd_root"}}, 3.0);
    reporter.printRatios({{"grab_only", "bare_shm_get_image"}}, 0.5);
    benchmark::Shutdown();
    return 0;
}
