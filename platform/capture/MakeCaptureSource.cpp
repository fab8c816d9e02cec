// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/capture/MakeCaptureSource.h"

#include "platform/capture/NullCaptureSource.h"
#include "platform/capture/PortalCaptureSource.h"
#include "platform/capture/X11CaptureSource.h"
#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace platform::capture {

namespace {

// Decides which capture source the process uses and builds it. chooseCaptureSource and
// preferredQtPlatform work only on the values passed in, while preferQtPlatform and
// makeCaptureSource read the environment and act on the result. Order matters at start-up:
// preferQtPlatform comes before the application object, makeCaptureSource after it, because it
// asks the application for its platform. Each name accepted here needs its own branch in
// makeCaptureSource, or it ends as the null source.
const QStringList kSourceNames{QStringLiteral("x11"), QStringLiteral("portal"), QStringLiteral("null")};

// Either sign is enough, so a session with only one of the two variables set still counts. The
// type is compared trimmed and without regard to case: " Wayland" matches.
bool isWaylandSession(const SessionFacts& session)
{
    return !session.waylandDisplay.isEmpty() ||
           session.sessionType.trimmed().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0;
}

QString sessionSource(const QString& qtPlatform, const SessionFacts& session)
{
    const bool onWayland = qtPlatform.startsWith(QLatin1String("wayland"));
    const bool onXcb = qtPlatform == QLatin1String("xcb");
    // "xcb" with WAYLAND_DISPLAY "wayland-0" gives "portal", "xcb" with neither sign gives "x11",
    // and "offscreen" gives "null" even inside a Wayland session.
    if (onWayland || (onXcb && isWaylandSession(session)))
        return QStringLiteral("portal");
    return onXcb ? QStringLiteral("x11") : QStringLiteral("null");
}

}  // namespace

SessionFacts SessionFacts::fromEnvironment()
{
    return {qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("XDG_SESSION_TYPE")};
}

SourceChoice chooseCaptureSource(const QString& requested, const QString& qtPlatform, const SessionFacts& session)
{
    // Only the comparison uses the cleaned name, so " X11 " selects "x11"; the warning below
    // quotes the value as it was typed.
    const QString name = requested.trimmed().toLower();
    // A value of blanks alone counts as unset and brings no warning.
    if (name.isEmpty())
        return {sessionSource(qtPlatform, session), {}};
    if (kSourceNames.contains(name))
        return {name, {}};
    const QString chosen = sessionSource(qtPlatform, session);
    // The three texts go in through one arg() call: a "%2" typed in the variable is then shown as
    // it is, where chained calls would replace it.
    return {chosen, QCoreApplication::translate("platform::capture::MakeCaptureSource",
                                                "GRABWELL_CAPTURE=%1 names no capture source (%2); using %3")
                        .arg(requested, kSourceNames.join(QStringLiteral(", ")), chosen)};
}

QString preferredQtPlatform(const QString& qtPlatformVariable, const QString& display, const SessionFacts& session)
{
    // Without DISPLAY there is no X server for "xcb" to reach, and forcing it would keep the
    // application from starting.
    if (!qtPlatformVariable.isEmpty() || display.isEmpty() || !isWaylandSession(session))
        return {};
    return QStringLiteral("xcb");
}

void preferQtPlatform()
{
    const QString platform = preferredQtPlatform(qEnvironmentVariable("QT_QPA_PLATFORM"),
                                                 qEnvironmentVariable("DISPLAY"), SessionFacts::fromEnvironment());
    // Qt reads the variable while the application object is constructed, so setting it later has
    // no effect. Child processes inherit the value too.
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform.toLatin1());
}

bool onNativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

std::unique_ptr<CaptureSource> makeCaptureSource()
{
    const QString requested = qEnvironmentVariable("GRABWELL_CAPTURE");
    const SourceChoice choice = chooseCaptureSource(requested, QGuiApplication::platformName(),
                                                    SessionFacts::fromEnvironment());
    // Goes straight to standard error, so it appears even when the debug category below is
    // switched off.
    if (!choice.warning.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(choice.warning));
    qCDebug(platform::log::lcCapture).nospace()
        << "capture source " << choice.name << " (GRABWELL_CAPTURE " << requested << ", Qt platform "
        << QGuiApplication::platformName() << ", WAYLAND_DISPLAY " << qEnvironmentVariable("WAYLAND_DISPLAY")
        << ", XDG_SESSION_TYPE " << qEnvironmentVariable("XDG_SESSION_TYPE") << ")";
    if (choice.name == QLatin1String("x11"))
        return std::make_unique<X11CaptureSource>();
    if (choice.name == QLatin1String("portal"))
        return std::make_unique<PortalCaptureSource>();
    return std::make_unique<NullCaptureSource>();
}

}  // namespace platform::capture
