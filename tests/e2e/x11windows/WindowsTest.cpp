// Window under the pointer, window and client rectangles and vanished windows, checked against
// xwininfo and xdotool on real xterm, xclock and xeyes windows managed by openbox.
#include "platform/x11/Windows.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace x = platform::x11;

namespace {

QStringList g_xcbErrors;

void collectXcbErrors(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (msg.contains("XCB error", Qt::CaseInsensitive)) g_xcbErrors << msg;
    if (type == QtFatalMsg) abort();
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits until `done` holds, processing events meanwhile; false after the deadline.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

struct Info {
    x::Rect rect;
    x::WindowId parent = 0;
    bool parentIsRoot = false;
    std::vector<x::WindowId> children;
};

// What xwininfo reports of a window: its rectangle, its parent and its children.
Info xwininfo(x::WindowId w) {
    const QString out = run("xwininfo", {"-children", "-id", QString::number(w)});
    const QString geo = run("xwininfo", {"-id", QString::number(w)});
    auto num = [&](const QString& text, const QString& label) {
        QRegularExpression re(QRegularExpression::escape(label) + R"(:\s*(-?\d+))");
        auto m = re.match(text);
        return m.hasMatch() ? m.captured(1).toInt() : -99999;
    };
    Info info;
    const int ax = num(geo, "Absolute upper-left X");
    const int ay = num(geo, "Absolute upper-left Y");
    const int bw = num(geo, "Border width");
    info.rect = {ax - bw, ay - bw, ax + num(geo, "Width") + bw, ay + num(geo, "Height") + bw};
    auto pm = QRegularExpression(R"(Parent window id: (0x[0-9a-f]+)(.*))").match(out);
    if (pm.hasMatch()) {
        info.parent = pm.captured(1).toUInt(nullptr, 16);
        info.parentIsRoot = pm.captured(2).contains("root window");
    }
    auto it = QRegularExpression(R"(^\s+(0x[0-9a-f]+) )", QRegularExpression::MultilineOption)
                  .globalMatch(out.section("child", 1));
    while (it.hasNext()) info.children.push_back(it.next().captured(1).toUInt(nullptr, 16));
    return info;
}

// The window manager's frame of a client: the ancestor that is a child of the root.
x::WindowId frameOf(x::WindowId client) {
    x::WindowId w = client;
    for (int i = 0; i < 20; ++i) {
        Info info = xwininfo(w);
        if (info.parentIsRoot) return w;
        w = info.parent;
    }
    return 0;
}

bool contains(const x::Rect& r, x::Point p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A program of the desktop with one top-level window titled `title`.
class Peer {
public:
    Peer(const QString& program, QStringList args, const QString& title) {
        // xterm counts its size in characters, the others in pixels.
        args << "-title" << title << "-geometry"
             << (program == "xterm" ? "40x12+200+150" : "300x200+200+150");
        m_process.start(program, args);
        m_process.waitForStarted();
        const QString id = run("xdotool", {"search", "--sync", "--onlyvisible", "--name",
                                           "^" + title + "$"}).section('\n', 0, 0);
        m_client = id.toUInt();
        // The window manager has framed it once the frame is a child of the root.
        waitFor([&] { return frameOf(m_client) != m_client && frameOf(m_client) != 0; });
    }
    ~Peer() { kill(); }
    void kill() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    x::WindowId client() const { return m_client; }

private:
    QProcess m_process;
    x::WindowId m_client = 0;
};

struct PeerCase {
    const char* program;
    QStringList args;
};

class X11Windows : public ::testing::TestWithParam<PeerCase> {};

TEST_P(X11Windows, RectanglesAndWindowUnderPointerMatchXwininfo) {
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
        if (contains(xwininfo(child).rect, centre)) expected = child;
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

TEST(X11WindowsRoot, EmptyScreenIsTheRootAndItsRectangleTheScreen) {
    const x::WindowId root = x::rootWindow();
    ASSERT_NE(root, 0u);
    // Nothing is mapped in the bottom right corner of the screen.
    const x::Rect screen = x::screenRect();
    EXPECT_EQ(x::windowFromPoint({screen.right - 2, screen.bottom - 2}), root);
    EXPECT_EQ(x::windowRect(root), screen);
    EXPECT_EQ(x::clientRect(root), screen);
    EXPECT_EQ(x::topLevelAncestor(root), 0u);
}

TEST(X11WindowsRoot, InputTransparentWindowIsPassedOver) {
    Peer peer("xterm", {}, "gw-under");
    const x::Rect client = *x::clientRect(peer.client());
    const x::Point centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const x::WindowId before = x::windowFromPoint(centre);

    QRasterWindow cover;
    cover.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                   Qt::WindowTransparentForInput | Qt::WindowStaysOnTopHint);
    cover.setGeometry(client.left, client.top, client.width(), client.height());
    cover.show();
    const auto coverId = static_cast<x::WindowId>(cover.winId());
    ASSERT_TRUE(waitFor([&] { return x::windowRect(coverId) && x::isWindow(coverId) &&
                                     xwininfo(coverId).rect == client; }));
    EXPECT_EQ(x::windowFromPoint(centre), before);
}

TEST(X11WindowsRoot, VanishedWindowIsAnExpectedFailure) {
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

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(collectXcbErrors);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
