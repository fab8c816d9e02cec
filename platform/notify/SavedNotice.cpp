// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/notify/SavedNotice.h"

#include "platform/log/Log.h"
#include "platform/shell/Shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

namespace platform {

namespace {

const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kFileManager = QStringLiteral("org.freedesktop.FileManager1");
const QString kFileManagerPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString kOpenFolderKey = QStringLiteral("open-folder");
const QString kDesktopEntry = QStringLiteral("io.github.grabwell.Grabwell");

// One notification: asks the server what it can show, sends the notice, and answers its action
// until the server closes it. Deletes itself when the conversation is over.
class SavedNotice : public QObject {
    Q_OBJECT
public:
    SavedNotice(const QDBusConnection& bus, const QString& path)
        : QObject(QCoreApplication::instance()), m_bus(bus), m_path(path)
    {
    }

    void start()
    {
        const QDBusMessage ask = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications,
                                                                QStringLiteral("GetCapabilities"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &SavedNotice::capabilitiesAnswered);
    }

public slots:
    void actionInvoked(uint id, const QString& key)
    {
        if (!m_id || id != *m_id || key != kOpenFolderKey)
            return;
        showInFolder();
    }
    void notificationClosed(uint id, uint /*reason*/)
    {
        if (m_id && id == *m_id)
            finish();
    }

private:
    void capabilitiesAnswered(QDBusPendingCallWatcher* watcher)
    {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        if (reply.isError()) {
            // No server (nobody owns the name) is the common case of a bare session: nothing shown.
            qCDebug(log::lcDesktop) << "no notification:" << reply.error().name() << reply.error().message();
            return finish();
        }
        // The signals are heard from the server that answered, by its unique name: a well-known
        // name's owner Qt resolves on its own and may still know as an earlier server's.
        m_server = reply.reply().service();
        const QStringList capabilities = reply.value();
        m_actions = capabilities.contains(QStringLiteral("actions"));
        const bool markup = capabilities.contains(QStringLiteral("body-markup"));
        if (m_actions) {
            // Listened to before the notice goes out, so no answer to it can be missed.
            m_bus.connect(m_server, kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"), this,
                          SLOT(actionInvoked(uint, QString)));
            m_bus.connect(m_server, kNotificationsPath, kNotifications, QStringLiteral("NotificationClosed"), this,
                          SLOT(notificationClosed(uint, uint)));
        }
        QStringList actions;
        if (m_actions)
            actions << kOpenFolderKey << tr("Open Folder");
        const QString body = markup ? m_path.toHtmlEscaped() : m_path;
        QVariantMap hints;
        hints.insert(QStringLiteral("desktop-entry"), kDesktopEntry);
        QDBusMessage notify = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath, kNotifications,
                                                             QStringLiteral("Notify"));
        notify << QCoreApplication::applicationName() << 0U << kDesktopEntry
               << tr("Saved %1").arg(QFileInfo(m_path).fileName()) << body << actions << hints << -1;
        auto* sent = new QDBusPendingCallWatcher(m_bus.asyncCall(notify), this);
        connect(sent, &QDBusPendingCallWatcher::finished, this, &SavedNotice::notified);
    }

    void notified(QDBusPendingCallWatcher* watcher)
    {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            qCDebug(log::lcDesktop) << "the notification was refused:" << reply.error().message();
            return finish();
        }
        m_id = reply.value();
        if (!m_actions)
            finish();
    }

    // Shows the file in the file manager; where none answers ShowItems, opens its folder.
    void showInFolder()
    {
        QDBusMessage show = QDBusMessage::createMethodCall(kFileManager, kFileManagerPath, kFileManager,
                                                           QStringLiteral("ShowItems"));
        show << QStringList{QUrl::fromLocalFile(m_path).toString(QUrl::FullyEncoded)} << QString();
        // Not a child of the notice: the server closes the notice as the action is taken, and the
        // answer to ShowItems must still be heard then.
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(show), QCoreApplication::instance());
        const QString folder = QFileInfo(m_path).absolutePath();
        connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [folder](QDBusPendingCallWatcher* answered) {
            answered->deleteLater();
            if (!answered->isError())
                return;
            qCDebug(log::lcDesktop) << "no file manager shows the file (" << answered->error().name()
                                    << "); opening its folder";
            if (!openWithAssociatedProgram(folder))
                qCWarning(log::lcDesktop) << "the folder" << folder << "could not be opened";
        });
    }

    void finish()
    {
        if (m_actions) {
            m_bus.disconnect(m_server, kNotificationsPath, kNotifications, QStringLiteral("ActionInvoked"), this,
                             SLOT(actionInvoked(uint, QString)));
            m_bus.disconnect(m_server, kNotificationsPath, kNotifications, QStringLiteral("NotificationClosed"), this,
                             SLOT(notificationClosed(uint, uint)));
        }
        deleteLater();
    }

    QDBusConnection m_bus;
    QString m_path;
    QString m_server;  // the unique name of the server that answered
    bool m_actions = false;
    std::optional<uint> m_id;
};

}  // namespace

void announceSavedFile(const QString& path)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(log::lcDesktop) << "no session bus: no notification";
        return;
    }
    (new SavedNotice(bus, path))->start();
}

}  // namespace platform

#include "SavedNotice.moc"
