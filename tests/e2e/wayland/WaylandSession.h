// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the end-to-end tests need of the headless Wayland session tests/e2e/with-wayland.sh runs
// them in: the region the stand-in chooser answers with, native Wayland windows of known content
// (foot with a solid background, floated to a known place by sway), and grim as the reference.
#include "tests/support/EventWait.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace wayland_test {

inline QString sessionFile(const char* variable)
{
    return qEnvironmentVariable(variable);
}

// Runs a program to its end; its standard output, or a null string when it failed.
inline QString run(const QString& program, const QStringList& arguments, int timeoutMs = 30000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    QString out = QString::fromUtf8(process.readAllStandardOutput());
    return out.isNull() ? QStringLiteral("") : out;
}

// Waits until `condition` holds (the session's programs answer on their own); false after
// `timeoutMs`.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    return testsupport::pollFor(condition, timeoutMs);
}

// The stand-in region chooser's next answer: `region` in "X,Y WxH", or a cancel when null.
inline void answerRegion(const QRect& region)
{
    QFile answer(sessionFile("GW_SLURP_ANSWER"));
    if (!answer.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    if (!region.isNull())
        answer.write(QStringLiteral("%1,%2 %3x%4\n")
                         .arg(region.x())
                         .arg(region.y())
                         .arg(region.width())
                         .arg(region.height())
                         .toUtf8());
}

// How often the chooser was asked so far.
inline int regionQuestions()
{
    QFile log(sessionFile("GW_SLURP_LOG"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(log.readAll().count('\n'));
}

// How many times the stand-in chooser has answered (or was cancelled) so far.
inline int regionAnswers()
{
    QFile log(sessionFile("GW_SLURP_ENDED"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return static_cast<int>(log.readAll().count('\n'));
}

// What the screen shows of `region`, by grim.
inline QImage grimRegion(const QRect& region)
{
    const QString file = sessionFile("GW_SESSION_DIR") + QStringLiteral("/grim-reference.png");
    QFile::remove(file);
    const QString geometry =
        QStringLiteral("%1,%2 %3x%4").arg(region.x()).arg(region.y()).arg(region.width()).arg(region.height());
    if (run(QStringLiteral("grim"), {QStringLiteral("-g"), geometry, file}).isNull())
        return {};
    QImage image(file);
    QFile::remove(file);
    return image.convertToFormat(QImage::Format_RGB32);
}

// Whether what the screen shows of `region` has come to rest: two grim pictures in a row agree,
// so a window still being resized, moved or drawn there is done before a test compares pictures.
inline bool settled(const QRect& region)
{
    QImage last = grimRegion(region);
    return waitFor([&] {
        const QImage next = grimRegion(region);
        const bool same = !next.isNull() && next == last;
        last = next;
        return same;
    });
}

// A native Wayland window (foot) filled with `rgb`, floated by sway to `frame` (its content
// area); it goes away with the object.
class SolidWindow {
public:
    SolidWindow(const QString& appId, const QString& rgb, const QRect& frame) : m_appId(appId)
    {
        run(QStringLiteral("swaymsg"),
            {QStringLiteral("for_window [app_id=\"%1\"] \"floating enable, border none, resize set %2 %3, "
                            "move absolute position %4 %5\"")
                 .arg(appId)
                 .arg(frame.width())
                 .arg(frame.height())
                 .arg(frame.x())
                 .arg(frame.y())});
        m_process.start(QStringLiteral("foot"),
                        {QStringLiteral("--app-id=") + appId, QStringLiteral("-o"), QStringLiteral("workers=1"),
                         QStringLiteral("-o"), QStringLiteral("colors.background=") + rgb, QStringLiteral("-o"),
                         QStringLiteral("colors.foreground=") + rgb, QStringLiteral("-o"),
                         QStringLiteral("cursor.color=") + rgb + QLatin1Char(' ') + rgb, QStringLiteral("sh"),
                         QStringLiteral("-c"), QStringLiteral("sleep 1000000")});
    }
    ~SolidWindow()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    SolidWindow(const SolidWindow&) = delete;
    SolidWindow& operator=(const SolidWindow&) = delete;

    // Whether sway shows the window where it was asked to, filled with its colour.
    bool shownAt(const QRect& frame, QRgb colour) const
    {
        return waitFor([&] {
            const QString tree = run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_tree")});
            if (!tree.contains(QStringLiteral("\"app_id\": \"%1\"").arg(m_appId)))
                return false;
            const QImage inside = grimRegion(frame.adjusted(4, 4, -4, -4));
            if (inside.isNull())
                return false;
            for (int y = 0; y < inside.height(); y += 7)
                for (int x = 0; x < inside.width(); x += 7)
                    if ((inside.pixel(x, y) & 0xffffff) != (colour & 0xffffff))
                        return false;
            return true;
        });
    }

private:
    QString m_appId;
    QProcess m_process;
};

}  // namespace wayland_test
