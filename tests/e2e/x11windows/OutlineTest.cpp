// SPDX-License-Identifier: GPL-3.0-or-later
// The pick outline and the repaint request on a real screen, read back with ImageMagick:
// not-XOR on the root without a compositing manager, overlay windows under xcompmgr.
#include "platform/x11/Outline.h"
#include "platform/x11/Repaint.h"
#include "tests/support/X11Peers.h"

#include <gtest/gtest.h>

namespace {

using namespace x11test;

constexpr QRgb kNavy = 0x000080;

bool inBands(const x::Rect& r, int px, int py)
{
    for (const x::Rect& band : x::outlineBands(r)) {
        if (contains(band, {px, py}))
            return true;
    }
    return false;
}

// Pixels of `after` that differ from `before`.
int changedPixels(const QImage& before, const QImage& after)
{
    int changed = 0;
    for (int py = 0; py < before.height(); ++py) {
        for (int px = 0; px < before.width(); ++px) {
            if (before.pixel(px, py) != after.pixel(px, py))
                ++changed;
        }
    }
    return changed;
}

// Makes sure the server has handled everything sent so far (one round trip).
void sync()
{
    x::isWindow(x::rootWindow());
}

TEST(Outline, BandsAreFourPixelsInsideAndDisjoint)
{
    const x::Rect r{10, 20, 110, 70};
    int covered = 0;
    for (int py = r.top; py < r.bottom; ++py) {
        for (int px = r.left; px < r.right; ++px) {
            int hits = 0;
            for (const x::Rect& band : x::outlineBands(r))
                hits += contains(band, {px, py});
            EXPECT_LE(hits, 1);
            const bool edge = px < r.left + 4 || px >= r.right - 4 || py < r.top + 4 || py >= r.bottom - 4;
            EXPECT_EQ(hits == 1, edge) << px << "," << py;
            covered += hits;
        }
    }
    EXPECT_EQ(covered, 100 * 50 - 92 * 42);
    EXPECT_EQ(x::outlineBands({0, 0, 6, 30}), (std::vector<x::Rect>{{0, 0, 6, 30}}));
    EXPECT_TRUE(x::outlineBands({5, 5, 5, 30}).empty());
}

TEST(Outline, NotXorOnTheRootShowsAndTwiceRestoresExactly)
{
    Peer peer("xterm", {}, "gw-outline");
    ASSERT_FALSE(x::compositorRunning());
    const x::Rect frame = *x::windowRect(peer.client());
    const QImage before = stableScreenshot();

    x::Outline outline;
    outline.begin();
    ASSERT_EQ(outline.mode(), x::Outline::Mode::NotXorOnRoot);
    outline.draw(frame);
    sync();
    const QImage during = screenshot();
    int wrong = 0;
    for (int py = 0; py < before.height(); ++py) {
        for (int px = 0; px < before.width(); ++px) {
            const QRgb was = before.pixel(px, py) & 0xffffff;
            const QRgb now = during.pixel(px, py) & 0xffffff;
            const QRgb expected = inBands(frame, px, py) ? (~(was ^ kNavy) & 0xffffff) : was;
            if (now != expected)
                ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0) << "the outline is the not-XOR of navy over the frame's edge, nothing else";

    outline.draw(frame);
    sync();
    EXPECT_EQ(changedPixels(before, screenshot()), 0);
    outline.end();
}

TEST(Outline, UnderACompositorOverlayWindowsShowTheOutline)
{
    Peer peer("xterm", {}, "gw-composited");
    const QImage uncomposited = stableScreenshot();
    QProcess compositor;
    compositor.start("xcompmgr", {});
    ASSERT_TRUE(waitFor([] { return x::compositorRunning(); }));
    // The compositor owns its selection before it first paints, and its first paint changes the
    // bare desktop (xcompmgr fills a root without a background pixmap with grey). A screen taken
    // in between is not the one the outline must leave behind: on a loaded machine two equal
    // screenshots fit in that gap.
    const QPoint desktop(uncomposited.width() - 1, uncomposited.height() - 1);
    ASSERT_TRUE(waitFor([&] { return screenshot().pixel(desktop) != uncomposited.pixel(desktop); }, 30000))
        << "the compositor never painted the desktop";
    const x::Rect frame = *x::windowRect(peer.client());
    const x::Rect inside = *x::clientRect(peer.client());
    const x::Point onBand{frame.left + 1, (frame.top + frame.bottom) / 2};
    const x::WindowId underBand = x::windowFromPoint(onBand);
    const QImage before = stableScreenshot();

    {
        x::Outline outline;
        outline.begin();
        ASSERT_EQ(outline.mode(), x::Outline::Mode::OverlayWindows);
        outline.draw(frame);
        EXPECT_TRUE(waitFor([&] {
            const QImage now = screenshot();
            return (now.pixel(onBand.x, onBand.y) & 0xffffff) == kNavy &&
                   (now.pixel(frame.right - 2, frame.bottom - 2) & 0xffffff) == kNavy &&
                   now.pixel(inside.left + 20, inside.top + 20) == before.pixel(inside.left + 20, inside.top + 20);
        })) << "navy on the frame's edge, the window's inside untouched";
        EXPECT_EQ(x::windowFromPoint(onBand), underBand) << "the overlay takes no input";

        outline.draw(frame);
        EXPECT_TRUE(waitFor([&] { return changedPixels(before, screenshot()) == 0; }));

        // An outline still shown when the pick ends goes with it.
        outline.draw(inside);
        EXPECT_TRUE(waitFor([&] { return (screenshot().pixel(inside.left + 1, inside.top + 1) & 0xffffff) == kNavy; }));
        outline.end();
        EXPECT_TRUE(waitFor([&] { return changedPixels(before, screenshot()) == 0; }));
    }
    compositor.kill();
    compositor.waitForFinished();
    ASSERT_TRUE(waitFor([] { return !x::compositorRunning(); }));
}

TEST(Repaint, ExposeRepairsMarksOfOneWindowOrTheWholeScreen)
{
    Peer peer("xterm", {}, "gw-repaint");
    const x::WindowId text = xwininfo(peer.client()).children.at(0);
    const x::Rect textRect = *x::windowRect(text);
    const x::Rect frame = *x::windowRect(peer.client());
    const x::Rect desktop{frame.right + 20, frame.top, frame.right + 220, frame.top + 100};
    const QImage before = stableScreenshot();

    x::Outline marks;
    marks.begin();
    marks.draw(textRect);
    sync();
    ASSERT_GT(changedPixels(before, screenshot()), 0);
    x::requestRepaint(text);
    EXPECT_TRUE(waitFor([&] { return changedPixels(before, screenshot()) == 0; }))
        << "the window redrew its whole area";

    // Window 0: marks on the frame, inside the client and on the bare desktop all go.
    marks.draw(frame);
    marks.draw(textRect);
    marks.draw(desktop);
    sync();
    ASSERT_GT(changedPixels(before, screenshot()), 0);
    x::requestRepaint(0);
    EXPECT_TRUE(waitFor([&] { return changedPixels(before, screenshot()) == 0; }));
    marks.end();

    // A window that is gone changes nothing and reports nothing.
    peer.kill();
    ASSERT_TRUE(waitFor([&] { return !x::isWindow(text); }));
    const QImage gone = stableScreenshot();
    g_xcbErrors.clear();
    x::requestRepaint(text);
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString();
    EXPECT_EQ(changedPixels(gone, screenshot()), 0);
}

}  // namespace
