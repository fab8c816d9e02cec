// SPDX-License-Identifier: GPL-3.0-or-later
// Grabbing real windows of another program under openbox: the pixels must equal an independent
// crop of the root by ImageMagick at the frame and at the client rectangle; a window off the
// screen keeps its size with black outside; a vanished window is a plain failure.
#include "tests/support/X11Peers.h"
#include "bitmap/Grab.h"
#include "tests/support/X11Screen.h"
#include "platform/x11/Grab.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace {

using namespace x11test;

// The root's pixels at `r` as ImageMagick's import reads them.
QImage importCrop(const x::Rect& r)
{
    return pngFrom("import", {"-window", "root", "-crop",
                              QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.left).arg(r.top), "png:-"})
        .convertToFormat(QImage::Format_RGB32);
}

// Whether two images have the same size and the same RGB values (alpha, format and colour space
// aside).
bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    for (int row = 0; row < x.height(); ++row) {
        if (std::memcmp(x.constScanLine(row), y.constScanLine(row), static_cast<std::size_t>(x.width()) * 3) != 0) {
            return false;
        }
    }
    return true;
}

// Grabs until the grab equals the crop taken right after it (the screen may still settle).
bool grabEqualsCrop(x::WindowId w, bool whole, const x::Rect& rect, QImage* grabbed = nullptr)
{
    return waitFor([&] {
        bitmap::TBitmap b;
        if (!bitmap::GrabWindow(testsupport::x11Screen(), w, b, whole)) {
            return false;
        }
        const QImage crop = importCrop(rect);
        if (grabbed != nullptr) {
            *grabbed = b.Image();
        }
        const bool same = samePixels(b.Image(), crop);
        if (!same && qEnvironmentVariableIsSet("GW_GRAB_DUMP")) {
            b.Image().save("/tmp/gw-grab.png");
            crop.save("/tmp/gw-crop.png");
        }
        return same;
    });
}

// An 8-bit screen (Xvfb's depth 8 is PseudoColor).
bool pseudoColor()
{
    return QGuiApplication::primaryScreen()->depth() == 8;
}

class Grab : public ::testing::Test {
protected:
    void SetUp() override { g_xcbErrors.clear(); }
    void TearDown() override { EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString(); }
};

TEST_F(Grab, WholeWindowAndInsideEqualRootCropsOfFrameAndClient)
{
    Peer peer("xterm", {"-bg", "navy", "-fg", "yellow"}, "gw-grab-xterm");
    const x::WindowId client = peer.client();
    ASSERT_NE(client, 0u);
    const Info frame = xwininfo(frameOf(client));
    const Info inside = xwininfo(client);
    ASSERT_LT(frame.rect.top, inside.rect.top) << "openbox gives a title bar";

    QImage whole;
    EXPECT_TRUE(grabEqualsCrop(client, true, frame.rect, &whole));
    EXPECT_EQ(whole.size(), QSize(frame.rect.width(), frame.rect.height()));
    QImage client_;
    EXPECT_TRUE(grabEqualsCrop(client, false, inside.rect, &client_));
    EXPECT_EQ(client_.size(), QSize(inside.rect.width(), inside.rect.height()));
    EXPECT_EQ(client_.pixel(1, 1), qRgb(0, 0, 128)) << "navy background";

    // Saved and read back by ImageMagick: the same pixels.
    QTemporaryDir dir;
    bitmap::TBitmap b;
    ASSERT_TRUE(bitmap::GrabWindow(testsupport::x11Screen(), client, b, false));
    b.SaveToFile(dir.filePath("grab.bmp"));
    EXPECT_TRUE(samePixels(pngFrom("convert", {dir.filePath("grab.bmp"), "png:-"}), b.Image()));
}

TEST_F(Grab, WindowRunningOffTheScreenKeepsItsSizeAndIsBlackOutside)
{
    Peer peer("xterm", {"-bg", "white"}, "gw-grab-off");
    const x::WindowId client = peer.client();
    const x::WindowId frame = frameOf(client);
    const QRect screen = QRect(0, 0, x::screenRect().width(), x::screenRect().height());
    // Move the frame so that it hangs over the top left corner of the screen.
    run("xdotool", {"windowmove", QString::number(frame), "-40", "-30"});
    ASSERT_TRUE(waitFor([&] { return xwininfo(frame).rect.left == -40; }));
    const x::Rect r = xwininfo(frame).rect;
    bitmap::TBitmap b;
    ASSERT_TRUE(waitFor([&] {
        if (!bitmap::GrabWindow(testsupport::x11Screen(), client, b, true)) {
            return false;
        }
        const QRect visible = QRect(r.left, r.top, r.width(), r.height()).intersected(screen);
        const QImage crop = importCrop({visible.left(), visible.top(), visible.right() + 1, visible.bottom() + 1});
        return samePixels(b.Image().copy(QRect(40, 30, visible.width(), visible.height())), crop);
    }));
    EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(r.width(), r.height()));
    for (QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(r.width() - 1, 10), QPoint(10, r.height() - 1)}) {
        if (p.x() < 40 || p.y() < 30) {
            EXPECT_EQ(b.Image().pixel(p), qRgb(0, 0, 0)) << p.x() << "," << p.y();
        }
    }
    EXPECT_NE(b.Image().pixel(r.width() - 5, r.height() - 5), qRgb(0, 0, 0));
}

TEST_F(Grab, VanishedWindowGivesFalseAndLeavesTheBitmap)
{
    x::WindowId client = 0;
    {
        Peer peer("xterm", {}, "gw-grab-gone");
        client = peer.client();
        ASSERT_NE(client, 0u);
        peer.kill();
        ASSERT_TRUE(waitFor([&] { return !x::isWindow(client); }));
    }
    bitmap::TBitmap b;
    b.SetSize(7, 5);
    for (bool whole : {true, false}) {
        EXPECT_FALSE(bitmap::GrabWindow(testsupport::x11Screen(), client, b, whole));
        EXPECT_FALSE(bitmap::GrabWindow(testsupport::x11Screen(), 0x7FFFFFF0u, b, whole));
        EXPECT_FALSE(bitmap::GrabWindow(testsupport::x11Screen(), 0, b, whole));
    }
    EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(7, 5));
    bitmap::TBitmap fresh;
    EXPECT_FALSE(bitmap::GrabWindow(testsupport::x11Screen(), client, fresh, false));
    EXPECT_TRUE(fresh.Empty());
    EXPECT_FALSE(fresh.HasPalette());
}

TEST_F(Grab, ScreenPaletteGoesWithTheGrabAndIntoTheFile)
{
    const x::Rect s = x::screenRect();
    const QRect rect(s.width() / 4, s.height() / 4, s.width() / 2, s.height() / 2);
    bitmap::TBitmap b;
    QImage crop;
    ASSERT_TRUE(waitFor([&] {
        crop = importCrop({rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
        return bitmap::GrabScreenRect(testsupport::x11Screen(), rect, b) && samePixels(b.Image(), crop);
    }));
    ASSERT_TRUE(b.HasPalette());
    const bitmap::LogPalette system = bitmap::CopySystemPalette(testsupport::x11Screen());
    EXPECT_EQ(*b.Palette(), system);
    EXPECT_EQ(system.palVersion, 0x0300);
    if (pseudoColor()) {
        // The default colormap's 256 cells; the grab holds colormap indices.
        EXPECT_EQ(system.palNumEntries(), 256);
        EXPECT_EQ(b.Depth(), 8);
        EXPECT_EQ(b.Image().format(), QImage::Format_Indexed8);
    } else {
        EXPECT_EQ(system.palNumEntries(), 0) << "true colour: a palette of no entries";
        EXPECT_EQ(b.Depth(), 24);
    }
    // Saved, the palette is the file's colour table: ImageMagick reads the same pixels.
    QTemporaryDir dir;
    b.SaveToFile(dir.filePath("grab.bmp"));
    QFile saved(dir.filePath("grab.bmp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(static_cast<int>(saved.readAll().at(28)), pseudoColor() ? 8 : 24);
    EXPECT_TRUE(samePixels(pngFrom("convert", {dir.filePath("grab.bmp"), "png:-"}), crop));
}

TEST_F(Grab, WholeScreenEqualsImportAndUsesSharedMemory)
{
    // Xvfb started without MIT-SHM (GW_XVFB_ARGS) leaves the plain read.
    EXPECT_EQ(x::sharedMemoryAvailable(), !qEnvironmentVariable("GW_XVFB_ARGS").contains("MIT-SHM"));
    const x::Rect s = x::screenRect();
    bitmap::TBitmap b;
    EXPECT_TRUE(waitFor([&] {
        return bitmap::GrabScreenRect(testsupport::x11Screen(), QRect(0, 0, s.width(), s.height()), b) &&
               samePixels(b.Image(), importCrop(s));
    }));
    EXPECT_EQ(QSize(b.Width(), b.Height()), QSize(s.width(), s.height()));
}

// Whole-screen grabs kept side by side: each keeps the pixels of its own moment when the screen
// changes and the next grab reads it, and every pixel is opaque, alpha included (the
// comparisons above see only colour).
TEST_F(Grab, WholeScreenGrabsKeptTogetherKeepTheirOwnPixelsAndAreOpaque)
{
    if (pseudoColor()) {
        GTEST_SKIP() << "colours of a palette screen";
    }
    const x::Rect s = x::screenRect();
    const QRect whole(0, 0, s.width(), s.height());
    struct Moment {
        const char* colour;
        QRgb rgb;
    };
    const Moment moments[] = {
        {"#102030", qRgb(0x10, 0x20, 0x30)}, {"#c0a080", qRgb(0xc0, 0xa0, 0x80)}, {"#00ff00", qRgb(0x00, 0xff, 0x00)}};
    std::vector<bitmap::TBitmap> kept;
    for (const Moment& m : moments) {
        run("xsetroot", {"-solid", m.colour});
        bitmap::TBitmap b;
        // The top-left corner is the root's (openbox draws nothing there without a window).
        ASSERT_TRUE(waitFor([&] {
            return bitmap::GrabScreenRect(testsupport::x11Screen(), whole, b) && b.Image().pixel(0, 0) == m.rgb;
        })) << m.colour;
        kept.push_back(std::move(b));
    }
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const QImage& image = kept[k].Image();
        EXPECT_EQ(image.pixel(0, 0), moments[k].rgb) << moments[k].colour;
        bool opaque = true;
        for (int y = 0; y < image.height() && opaque; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(static_cast<const void*>(image.constScanLine(y)));
            opaque = std::all_of(row, row + image.width(), [](QRgb v) { return qAlpha(v) == 0xFF; });
        }
        EXPECT_TRUE(opaque) << moments[k].colour;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
