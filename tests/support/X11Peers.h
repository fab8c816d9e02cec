// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the X11 tests: running peer programs, asking xwininfo, reading the screen with
// ImageMagick's import, waiting on conditions.
#include "platform/x11/Windows.h"
#include "tests/support/EventWait.h"

#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace x11test {

namespace x = platform::x11;

inline QStringList g_xcbErrors;

inline void collectXcbErrors(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (msg.contains("XCB error", Qt::CaseInsensitive))
        g_xcbErrors << msg;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg)
        abort();
}


inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits until `done` holds, processing events meanwhile; false after the deadline.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Waits until `done` holds from a thread without an event loop of its own; false after the
// deadline.
inline bool pollFor(const std::function<bool()>& done, int timeoutMs = 15000)
{
    return testsupport::pollFor(done, timeoutMs);
}

struct Info {
    x::Rect rect;
    x::WindowId parent = 0;
    bool parentIsRoot = false;
    std::vector<x::WindowId> children;
};

// What xwininfo reports of a window: its rectangle, its parent and its children.
inline Info xwininfo(x::WindowId w)
{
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
    while (it.hasNext())
        info.children.push_back(it.next().captured(1).toUInt(nullptr, 16));
    return info;
}

// The window manager's frame of a client: the ancestor that is a child of the root.
inline x::WindowId frameOf(x::WindowId client)
{
    x::WindowId w = client;
    for (int i = 0; i < 20 && w != 0; ++i) {
        Info info = xwininfo(w);
        if (info.parentIsRoot)
            return w;
        w = info.parent;
    }
    return 0;
}

inline bool contains(const x::Rect& r, x::Point p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A program of the desktop with one top-level window titled `title`.
class Peer {
public:
    // `geometry` is X's "WxH+X+Y"; by default a small window near the top left. xterm counts
    // its size in characters, the others in pixels.
    Peer(const QString& program, QStringList args, const QString& title, QString geometry = {})
    {
        if (geometry.isEmpty())
            geometry = program == "xterm" ? "40x12+200+150" : "300x200+200+150";
        args << "-title" << title << "-geometry" << geometry;
        // An xterm runs a command that prints nothing in place of a shell: a shell draws its
        // prompt whenever it gets round to it, on a loaded machine after the screen was taken
        // as the test's "before". ("-e" ends xterm's options.)
        if (program == "xterm" && !args.contains("-e"))
            args << "-e"
                 << "sleep"
                 << "infinity";
        // A loaded machine may lose a start now and then: a second one is tried, and the
        // program's own complaint is shown when both fail.
        QString id;
        for (int attempt = 0; attempt < 2 && id.isEmpty(); ++attempt) {
            kill();
            m_process.start(program, args);
            m_process.waitForStarted();
            id = run("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
            if (id.isEmpty()) {
                qWarning("%s did not show its window: %s", qPrintable(program),
                         m_process.readAllStandardError().constData());
            }
        }
        m_client = id.toUInt();
        // The window manager has framed it once the frame is a child of the root.
        if (m_client != 0)
            waitFor([&] { return frameOf(m_client) != m_client && frameOf(m_client) != 0; });
    }
    ~Peer() { kill(); }
    void kill()
    {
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

// The picture an ImageMagick command writes as PNG to its standard output (its last argument
// "png:-"); null when it wrote none.
inline QImage pngFrom(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    QImage image;
    image.loadFromData(p.readAllStandardOutput(), "PNG");
    return image;
}

// The screen as ImageMagick reads it from the root window.
inline QImage screenshot()
{
    return pngFrom("import", {"-window", "root", "png:-"}).convertToFormat(QImage::Format_RGB32);
}

// Waits until two screenshots in a row are the same and returns the last.
inline QImage stableScreenshot()
{
    QImage previous = screenshot();
    QImage current;
    waitFor([&] {
        current = screenshot();
        const bool same = current == previous;
        previous = current;
        return same;
    });
    return current;
}

// Crops the screen as ImageMagick reads it from the root window at `r` into `path`.
inline bool cropScreen(const x::Rect& r, const QString& path)
{
    QProcess p;
    p.start("import", {"-window", "root", "-crop",
                       QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.left).arg(r.top), "+repage", path});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

// How many pixels of two image files differ, as ImageMagick's compare counts them; -1 when it
// cannot compare them (unreadable, or of different sizes).
inline long differingPixels(const QString& a, const QString& b)
{
    QProcess p;
    p.start("compare", {"-metric", "AE", a, b, "null:"});
    p.waitForFinished(20000);
    bool ok = false;
    const long n = QString::fromUtf8(p.readAllStandardError()).trimmed().toLong(&ok);
    return ok && p.exitCode() <= 1 ? n : -1;
}

// Width and height of an image file as ImageMagick's identify reads them.
inline QSize imageSize(const QString& path)
{
    const QStringList wh = run("identify", {"-format", "%w %h", path}).split(' ');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

}  // namespace x11test
