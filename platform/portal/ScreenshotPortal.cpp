// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/portal/ScreenshotPortal.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <unistd.h>

namespace platform::portal {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kObjectPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Catches the Response signal of one request, and notices the portal leaving the bus.
class ResponseCatcher : public QObject {
    Q_OBJECT
public:
    bool answered = false;
    uint response = 0;
    QVariantMap results;
    bool portalGone = false;
    bool portalSeen = false;  // the portal's name had an owner at some time during the request

public slots:
    void onResponse(uint code, const QVariantMap& values)
    {
        if (answered)
            return;
        answered = true;
        response = code;
        results = values;
    }
    void onPortalCame() { portalSeen = true; }
    void onPortalGone()
    {
        portalSeen = true;
        portalGone = true;
    }
};

enum class WaitEnd { Done, TimedOut, Stopped };

// Processes messages until `done` holds, `timeoutMs` pass or the caller asks to stop. A timer
// wakes the loop now and then, so the clock and the caller's wish are looked at without events.
template <typename Done>
WaitEnd waitUntil(Done done, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(50);
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return WaitEnd::TimedOut;
        if (keepWaiting && !keepWaiting())
            return WaitEnd::Stopped;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return WaitEnd::Done;
}

// The request object's path the portal will use for `token`: the caller's unique bus name
// without its colon and with dots as underscores.
QString predictedRequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return kObjectPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

bool subscribe(QDBusConnection& bus, const QString& path, ResponseCatcher& catcher)
{
    return bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), &catcher,
                       SLOT(onResponse(uint, QVariantMap)));
}

void unsubscribe(QDBusConnection& bus, const QString& path, ResponseCatcher& catcher)
{
    bus.disconnect(kService, path, kRequestInterface, QStringLiteral("Response"), &catcher,
                   SLOT(onResponse(uint, QVariantMap)));
}

// Asks the portal to close a request we no longer wait for, so its dialog goes away.
void closeRequest(QDBusConnection& bus, const QString& path)
{
    bus.call(QDBusMessage::createMethodCall(kService, path, kRequestInterface, QStringLiteral("Close")),
             QDBus::NoBlock);
}

bool isMissingPortalError(const QString& name)
{
    static const QStringList missing = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
    };
    return missing.contains(name);
}

// Whether `path` is a picture the portal made for this request in a temporary folder: ours to
// remove. A file anywhere else (the user's pictures folder, say) is the user's and stays.
bool isTemporaryFileForUs(const QString& path, const QDateTime& requestStart)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink())
        return false;
    if (info.ownerId() != ::getuid())
        return false;
    if (info.lastModified() < requestStart.addSecs(-2))
        return false;
    const QString folder = info.canonicalPath();
    QStringList temporaryFolders = {QFileInfo(QDir::tempPath()).canonicalFilePath(),
                                    QFileInfo(QStringLiteral("/tmp")).canonicalFilePath()};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QString canonicalRuntime = QFileInfo(runtime).canonicalFilePath();
        if (!canonicalRuntime.isEmpty() && folder.startsWith(canonicalRuntime + QLatin1Char('/')))
            return true;
        if (!canonicalRuntime.isEmpty())
            temporaryFolders.append(canonicalRuntime);
    }
    return temporaryFolders.contains(folder);
}

// Whether a call that ended without a reply ended because the portal left the bus. The bus
// sends the error for a recipient that disconnected and the signal of its name losing its owner
// in no fixed order, so when the signal has not come yet, the bus is asked whether the name still
// has an owner: it answers after it has dealt with the disconnection. A name that never had an
// owner during the request (a portal being started, say) is no portal that stopped.
bool portalStoppedDuringCall(QDBusConnection& bus, const ResponseCatcher& catcher)
{
    if (catcher.portalGone)
        return true;
    if (!catcher.portalSeen || !bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kService);
    return owned.isValid() && !owned.value();
}

QString portalStoppedMessage()
{
    return QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                       "The screenshot portal stopped before it answered.");
}

// The Request interface's response codes: 0 the user chose, 1 the user cancelled, 2 (or any
// other) the request ended some other way.
constexpr uint kResponseSuccess = 0;
constexpr uint kResponseCancelled = 1;

const QString kBackendPrefix = QStringLiteral("org.freedesktop.impl.portal.");

// The portal's backends on the bus (their well-known names) with their current owners.
QMap<QString, QString> backendOwners(QDBusConnection& bus)
{
    QMap<QString, QString> owners;
    QDBusConnectionInterface* names = bus.interface();
    if (names == nullptr)
        return owners;
    const QDBusReply<QStringList> registered = names->registeredServiceNames();
    if (!registered.isValid())
        return owners;
    for (const QString& name : registered.value()) {
        if (!name.startsWith(kBackendPrefix))
            continue;
        const QDBusReply<QString> owner = names->serviceOwner(name);
        if (owner.isValid())
            owners.insert(name, owner.value());
    }
    return owners;
}

// A backend that was on the bus when the request began and has left it (or was started afresh)
// since: the portal's answer of 2 then means it failed, not that the user cancelled.
QString stoppedBackend(QDBusConnection& bus, const QMap<QString, QString>& before)
{
    const QMap<QString, QString> now = backendOwners(bus);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (now.value(it.key()) != it.value())
            return it.key();
    }
    return {};
}

QString backendStoppedMessage(const QString& backend)
{
    return QCoreApplication::translate(
               "platform::portal::ScreenshotPortal",
               "The screenshot portal's backend %1 stopped before it answered. Try again; if it keeps "
               "failing, restart xdg-desktop-portal or log in again.")
        .arg(backend);
}

ScreenshotReply ended()
{
    ScreenshotReply reply;
    reply.outcome = ScreenshotOutcome::Ended;
    qCDebug(platform::log::lcPortal) << "the portal ended the request without a picture, its backends still running";
    return reply;
}

ScreenshotReply failed(QString message)
{
    ScreenshotReply reply;
    reply.outcome = ScreenshotOutcome::Failed;
    reply.message = std::move(message);
    qCDebug(platform::log::lcPortal) << "screenshot failed:" << reply.message;
    return reply;
}

ScreenshotReply noPortal()
{
    ScreenshotReply reply;
    reply.outcome = ScreenshotOutcome::NoPortal;
    reply.message = noScreenshotPortalMessage();
    qCDebug(platform::log::lcPortal) << "no screenshot portal on the session bus";
    return reply;
}

ScreenshotReply cancelled()
{
    ScreenshotReply reply;
    reply.outcome = ScreenshotOutcome::Cancelled;
    return reply;
}

// The picture the portal's answer names, read and, when it is our temporary file, removed.
ScreenshotReply pictureFrom(const QVariantMap& results, const QDateTime& requestStart)
{
    const QString uri = results.value(QStringLiteral("uri")).toString();
    const QUrl url(uri);
    if (!url.isLocalFile())
        return failed(QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                                  "The screenshot portal gave no picture file (\"%1\").")
                          .arg(uri));
    const QString path = url.toLocalFile();
    QImageReader reader(path);
    QImage picture = reader.read();
    if (isTemporaryFileForUs(path, requestStart))
        QFile::remove(path);
    if (picture.isNull()) {
        return failed(QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                                  "The screenshot portal's picture %1 could not be read: %2.")
                          .arg(path, reader.errorString()));
    }
    ScreenshotReply reply;
    reply.outcome = ScreenshotOutcome::Picture;
    reply.picture = std::move(picture);
    return reply;
}

}  // namespace

QString noScreenshotPortalMessage()
{
    return QCoreApplication::translate(
        "platform::portal::ScreenshotPortal",
        "This desktop offers no screenshot portal; install xdg-desktop-portal and the portal for your desktop");
}

ScreenshotReply takeScreenshot(const ScreenshotRequest& request)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return noPortal();

    const QDateTime requestStart = QDateTime::currentDateTime();
    const QString token =
        QStringLiteral("grabwell%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    ResponseCatcher catcher;
    QString requestPath = predictedRequestPath(bus, token);
    if (!subscribe(bus, requestPath, catcher))
        return failed(QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                                  "Could not listen for the screenshot portal's answer: %1.")
                          .arg(bus.lastError().message()));
    QDBusServiceWatcher watcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &catcher, &ResponseCatcher::onPortalCame);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &catcher, &ResponseCatcher::onPortalGone);
    // Asked after the watcher is in place, so an owner that leaves from here on is noticed.
    if (bus.interface()) {
        const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(kService);
        if (owned.isValid() && owned.value())
            catcher.portalSeen = true;
    }

    const QMap<QString, QString> backendsAtStart = backendOwners(bus);

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObjectPath, kScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), request.interactive);
    options.insert(QStringLiteral("modal"), true);
    call << request.parentWindow << options;
    QDBusPendingCall pending = bus.asyncCall(call, request.callTimeoutMs);

    const auto unsubscribeAtEnd = [&] { unsubscribe(bus, requestPath, catcher); };
    // The call itself: its reply, or (by a generous margin over its own timeout) nothing.
    const WaitEnd callEnd = waitUntil([&] { return pending.isFinished(); }, request.callTimeoutMs + 5000,
                                      request.keepWaiting);
    if (callEnd != WaitEnd::Done) {
        unsubscribeAtEnd();
        if (callEnd == WaitEnd::Stopped) {
            closeRequest(bus, requestPath);
            return cancelled();
        }
        if (portalStoppedDuringCall(bus, catcher))
            return failed(portalStoppedMessage());
        return failed(
            QCoreApplication::translate("platform::portal::ScreenshotPortal", "The screenshot portal did not answer."));
    }
    QDBusPendingReply<QDBusObjectPath> reply = pending;
    if (reply.isError()) {
        unsubscribeAtEnd();
        const QDBusError error = reply.error();
        qCDebug(platform::log::lcPortal) << "the Screenshot call failed:" << error.name() << error.message();
        // A portal killed while it handles the call leaves the call with no reply (or, when it
        // went just before the call reached it, with no one to deliver it to).
        if (error.type() == QDBusError::NoReply || error.type() == QDBusError::ServiceUnknown ||
            error.type() == QDBusError::Disconnected) {
            if (portalStoppedDuringCall(bus, catcher))
                return failed(portalStoppedMessage());
        }
        if (isMissingPortalError(error.name()))
            return noPortal();
        if (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
            error.type() == QDBusError::TimedOut)
            return failed(QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                                      "The screenshot portal did not answer."));
        return failed(QCoreApplication::translate("platform::portal::ScreenshotPortal",
                                                  "The screenshot portal refused the request: %1")
                          .arg(error.message()));
    }
    // An older portal may not use the predicted path: follow the one it gives.
    const QString handle = reply.value().path();
    if (!handle.isEmpty() && handle != requestPath && !catcher.answered) {
        unsubscribe(bus, requestPath, catcher);
        requestPath = handle;
        subscribe(bus, requestPath, catcher);
    }

    const WaitEnd answerEnd = waitUntil([&] { return catcher.answered || catcher.portalGone; }, request.answerTimeoutMs,
                                        request.keepWaiting);
    unsubscribeAtEnd();
    if (answerEnd == WaitEnd::Stopped) {
        closeRequest(bus, requestPath);
        return cancelled();
    }
    if (answerEnd == WaitEnd::TimedOut) {
        closeRequest(bus, requestPath);
        return failed(QCoreApplication::translate(
                          "ScreenshotPortal",
                          "The desktop's screenshot dialog gave no answer within %1 seconds, so nothing was "
                          "captured. If no dialog appeared, check that xdg-desktop-portal and the portal of your "
                          "desktop (xdg-desktop-portal-gnome, -kde or -wlr) are installed and running: restart "
                          "xdg-desktop-portal, or log in again.")
                          .arg(request.answerTimeoutMs / 1000));
    }
    if (!catcher.answered)
        return failed(portalStoppedMessage());
    switch (catcher.response) {
    case kResponseSuccess:
        return pictureFrom(catcher.results, requestStart);
    case kResponseCancelled:
        return cancelled();
    default: {
        // The portal answers 2 when its backend returned an error or vanished. A backend that
        // left the bus during the request failed; one still there may have been cancelled by
        // the user (the wlroots backend answers its chooser's cancel so).
        qCDebug(platform::log::lcPortal) << "the portal answered" << catcher.response << "with" << catcher.results;
        const QString backend = stoppedBackend(bus, backendsAtStart);
        if (!backend.isEmpty())
            return failed(backendStoppedMessage(backend));
        return ended();
    }
    }
}

}  // namespace platform::portal

#include "ScreenshotPortal.moc"
