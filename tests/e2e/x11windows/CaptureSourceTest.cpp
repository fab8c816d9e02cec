// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 capture source on a real xterm managed by openbox: chosen for the X11 session, its
// answers in Qt's rectangles those of xwininfo, its grab the window's pixels, a vanished window
// none of these.
#include "platform/capture/MakeCaptureSource.h"
#include "tests/support/X11Peers.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace x11test;

QRect toQRect(const x::Rect& r)
{
    return {r.left, r.top, r.width(), r.height()};
}

TEST(X11CaptureSource, AnswersAsTheServerAndGrabsTheWindow)
{
    qunsetenv("GRABWELL_CAPTURE");
    const auto source = platform::capture::makeCaptureSource();
    ASSERT_STREQ(source->name(), "x11");
    const auto can = source->capabilities();
    EXPECT_TRUE(can.pickWindows && can.grabInsideFrame && can.repaint && can.outline);

    platform::capture::WindowId client = 0;
    {
        Peer peer("xterm", {"-bg", "red"}, "gw-source");
        client = peer.client();
        ASSERT_NE(client, 0u);
        const Info frameInfo = xwininfo(frameOf(client));
        const Info clientInfo = xwininfo(client);
        EXPECT_EQ(source->windowRect(client), toQRect(frameInfo.rect));
        EXPECT_EQ(source->clientRect(client), toQRect(clientInfo.rect));
        EXPECT_TRUE(source->isWindow(client));
        EXPECT_TRUE(source->isViewable(client));
        const QPoint titleBar((frameInfo.rect.left + frameInfo.rect.right) / 2,
                              (frameInfo.rect.top + clientInfo.rect.top) / 2);
        EXPECT_EQ(source->windowFromPoint(titleBar), client);

        // xterm's background fills its inside; the grab of a spot there is red.
        const QRect inside = toQRect(clientInfo.rect);
        QImage spot(2, 2, QImage::Format_RGB32);
        spot.fill(Qt::black);
        EXPECT_TRUE(waitFor([&] {
            return source->grabRect(QRect(inside.right() - 3, inside.bottom() - 3, 2, 2), spot) &&
                   spot.pixel(1, 1) == qRgb(255, 0, 0);
        }));
        peer.kill();
        ASSERT_TRUE(waitFor([&] { return !source->isWindow(client); }));
    }
    EXPECT_EQ(source->windowRect(client), std::nullopt);
    EXPECT_EQ(source->clientRect(client), std::nullopt);
    EXPECT_FALSE(source->isViewable(client));
}

TEST(X11CaptureSource, EnvironmentChoosesTheNullSourceOnAnX11Session)
{
    qputenv("GRABWELL_CAPTURE", "null");
    const auto source = platform::capture::makeCaptureSource();
    qunsetenv("GRABWELL_CAPTURE");
    EXPECT_STREQ(source->name(), "null");
}

}  // namespace
