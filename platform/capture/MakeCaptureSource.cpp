#include "platform/capture/MakeCaptureSource.h"

#include "platform/capture/NullCaptureSource.h"
#include "platform/capture/X11CaptureSource.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

namespace platform::capture {

namespace {

const QStringList kSourceNames{QStringLiteral("x11"), QStringLiteral("null")};

QString sessionSource(const QString& qtPlatform)
{
    return qtPlatform == QLatin1String("xcb") ? QStringLiteral("x11") : QStringLiteral("null");
}

}  // namespace

SourceChoice chooseCaptureSource(const QString& requested, const QString& qtPlatform)
{
    const QString name = requested.trimmed().toLower();
    if (name.isEmpty()) return {sessionSource(qtPlatform), {}};
    if (kSourceNames.contains(name)) return {name, {}};
    const QString session = sessionSource(qtPlatform);
    return {session, QStringLiteral("GRABWELL_CAPTURE=%1 names no capture source (%2); using %3")
                         .arg(requested, kSourceNames.join(QStringLiteral(", ")), session)};
}

std::unique_ptr<CaptureSource> makeCaptureSource()
{
    const QString requested = qEnvironmentVariable("GRABWELL_CAPTURE");
    const SourceChoice choice = chooseCaptureSource(requested, QGuiApplication::platformName());
    if (!choice.warning.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(choice.warning));
    if (choice.name == QLatin1String("x11")) return std::make_unique<X11CaptureSource>();
    return std::make_unique<NullCaptureSource>();
}

}  // namespace platform::capture
