// SPDX-License-Identifier: GPL-3.0-or-later
// Window under the pointer, window and client rectangles and vanished windows, checked against
// xwininfo and xdotool on real xterm, xclock and xeyes windows managed by openbox.
#include "platform/x11/Windows.h"
#include "tests/support/CategoryLog.h"
#include "tests/support/X11Peers.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace x = platform::x11;

namespace {

using namespace x11test;

struct PeerCase {
    const char* program;
    QStringList args;
};

class X11Windows : public ::testing::TestWithParam<PeerCase> {};

TEST_P(X11Windows, RectanglesAndWindowUnderPointerMatchXwininfo)
{
    Peer peer(GetParam().program, GetParam().args, QString("gw-%1").arg(GetParam().program));
    const x::WindowId client = peer.client();
    ASSERT_NE(client, 0u);
    const x::WindowId frame = frameOf(client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(frame, client);

    const Info frameInfo = xwininfo(frame);
    const Info clientInfo = xwininfo(client);
    EXPECT_EQ(x::windowRect(client), frameInfo.rect);
    EXPECT_EQ(x::clientRect(client), clientInfo.rect);
    EXPECT_EQ(x::topLevelAncestor(client), frame);
    EXPECT_TRUE(x::isClientWindow(client));
    EXPECT_TRUE(x::isWindow(client));

    // Inside the client: the deepest child window there (xterm's text window, xclock's clock
    // widget), or the client itself when it has none at that point. A quarter across lies in
    // xeyes' left eye, inside its shape.
    const x::Point centre{clientInfo.rect.left + clientInfo.rect.width() / 4,
                          (clientInfo.rect.top + clientInfo.rect.bottom) / 2};
    x::WindowId expected = client;
    for (x::WindowId child : clientInfo.children) {
        if (contains(xwininfo(child).rect, centre))
            expected = child;
    }
    EXPECT_EQ(x::windowFromPoint(centre), expected);
    if (expected != client) {
        const Info childInfo = xwininfo(expected);
        EXPECT_EQ(x::windowRect(expected), childInfo.rect) << "a child window's rectangle is its own";
    }

    // The title bar is a decoration window of the frame: it maps to the client.
    const x::Point titleBar{(frameInfo.rect.left + frameInfo.rect.right) / 2,
                            (frameInfo.rect.top + clientInfo.rect.top) / 2};
    ASSERT_LT(frameInfo.rect.top, clientInfo.rect.top) << "openbox gives the window a title bar";
    EXPECT_EQ(x::windowFromPoint(titleBar), client);

    // The pointer's position as xdotool put it.
    run("xdotool", {"mousemove", QString::number(centre.x), QString::number(centre.y)});
    EXPECT_TRUE(waitFor([&] { return x::pointerPosition() == centre; }));
}

INSTANTIATE_TEST_SUITE_P(Peers, X11Windows,
                         ::testing::Values(PeerCase{"xterm", {}}, PeerCase{"xclock", {}},
                                           PeerCase{"xeyes", {"-shape"}}),
                         [](const auto& peerCase) { return std::string(peerCase.param.program); });

TEST(X11WindowsRoot, EmptyScreenIsTheRootAndItsRectangleTheScreen)
{
    const x::WindowId root = x::rootWindow();
    ASSERT_NE(root, 0u);
    // Nothing is mapped in the bottom right corner of the screen.
    const x::Rect screen = x::screenRect();
    EXPECT_EQ(x::windowFromPoint({screen.right - 2, screen.bottom - 2}), root);
    EXPECT_EQ(x::windowRect(root), screen);
    EXPECT_EQ(x::clientRect(root), screen);
    EXPECT_EQ(x::topLevelAncestor(root), 0u);
}

// openbox, which runs on the test's screen, is seen as its window manager.
TEST(X11WindowsRoot, RunningWindowManagerIsSeen)
{
    EXPECT_TRUE(x::windowManagerRunning());
}

TEST(X11WindowsRoot, InputTransparentWindowIsPassedOver)
{
    Peer peer("xterm", {}, "gw-under");
    const x::Rect client = *x::clientRect(peer.client());
    const x::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const x::WindowId before = x::windowFromPoint(centre);

    QRasterWindow cover;
    cover.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint | Qt::WindowTransparentForInput |
                   Qt::WindowStaysOnTopHint);
    cover.setGeometry(client.left, client.top, client.width(), client.height());
    cover.show();
    const auto coverId = static_cast<x::WindowId>(cover.winId());
    ASSERT_TRUE(
        waitFor([&] { return x::windowRect(coverId) && x::isWindow(coverId) && xwininfo(coverId).rect == client; }));
    EXPECT_EQ(x::windowFromPoint(centre), before);
}

TEST(X11WindowsRoot, VanishedWindowIsAnExpectedFailure)
{
    x::WindowId client = 0;
    x::WindowId child = 0;
    {
        Peer peer("xterm", {}, "gw-vanish");
        client = peer.client();
        child = xwininfo(client).children.at(0);
        ASSERT_TRUE(x::isWindow(child));
        peer.kill();
        ASSERT_TRUE(waitFor([&] { return !x::isWindow(client); }));
    }
    g_xcbErrors.clear();
    for (x::WindowId w : {client, child}) {
        EXPECT_FALSE(x::isWindow(w));
        EXPECT_EQ(x::windowRect(w), std::nullopt);
        EXPECT_EQ(x::clientRect(w), std::nullopt);
        EXPECT_EQ(x::topLevelAncestor(w), 0u);
        EXPECT_FALSE(x::isClientWindow(w));
    }
    EXPECT_FALSE(x::isWindow(0));
    EXPECT_EQ(x::windowRect(0), std::nullopt);
    // Let any error that had reached Qt's event queue be reported.
    waitFor([] { return false; }, 200);
    EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString();
}

// A request about a window that is gone fails as "none" and the X error it answered is not lost:
// it goes to the grabwell.x11 category at debug level, which is off unless switched on.
TEST(X11WindowsRoot, VanishedWindowsErrorIsLoggedAtDebugLevel)
{
    QWindow window;
    window.create();
    const auto gone = static_cast<x::WindowId>(window.winId());
    window.destroy();
    g_xcbErrors.clear();
    {
        logtest::CategoryLog quiet("grabwell.x11", logtest::CategoryLog::Debug::Off);
        EXPECT_EQ(x::windowRect(gone), std::nullopt);
        EXPECT_TRUE(quiet.debugMessages().isEmpty()) << quiet.debugMessages().join('\n').toStdString();
    }
    logtest::CategoryLog log("grabwell.x11");
    EXPECT_EQ(x::windowRect(gone), std::nullopt);
    EXPECT_EQ(x::clientRect(gone), std::nullopt);
    ASSERT_FALSE(log.debugMessages().isEmpty());
    const QString hex = QString::number(gone, 16);
    for (const QString& message : log.debugMessages()) {
        EXPECT_TRUE(message.contains(QStringLiteral("(BadWindow)")) ||
                    message.contains(QStringLiteral("(BadDrawable)")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("0x") + hex)) << message.toStdString();
    }
    EXPECT_TRUE(g_xcbErrors.isEmpty()) << g_xcbErrors.join('\n').toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(x11test::collectXcbErrors);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
