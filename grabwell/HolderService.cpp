// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/HolderService.h"

#include "bitmap/Bitmap.h"
#include "grabwell/Radunit1.h"
#include "platform/log/Log.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>

#include <exception>

#include <sys/stat.h>

namespace grabwell {

namespace {

// Lets another process append a picture to the strip's Holder over the session bus. publish puts
// the object on the bus before it takes the name, so a caller who finds the name finds the object
// too, and withdraws the object if the name is not won. AddImage checks the descriptor, loads the
// bitmap and passes it to holdImage, answering a failure at each stage with its own error name.
// m_published tells the destructor whether there is a registration to undo.
const QString kNotAFile = QStringLiteral("io.github.grabwell.Grabwell.Error.NotAFile");
const QString kNotAPicture = QStringLiteral("io.github.grabwell.Grabwell.Error.NotAPicture");
const QString kNotHeld = QStringLiteral("io.github.grabwell.Grabwell.Error.NotHeld");

}  // namespace

HolderService::HolderService(TForm1& strip, QObject* parent) : QObject(parent), m_strip(strip) {}

HolderService::~HolderService()
{
    if (!m_published)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The reverse of publish: the name goes first, so that it does not lead callers to an object
    // already gone.
    bus.unregisterService(kHolderBusName);
    bus.unregisterObject(kHolderObjectPath);
}

bool HolderService::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(platform::log::lcDesktop) << "no session bus: the Holder is not offered to the capture command";
        return false;
    }
    if (!bus.registerObject(kHolderObjectPath, this, QDBusConnection::ExportAllSlots)) {
        qCWarning(platform::log::lcDesktop) << "the Holder's object could not be put on the session bus";
        return false;
    }
    // Never queued for the name: a second strip leaves it to the first.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus.interface()->registerService(
        kHolderBusName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    // The value means something only in a valid reply, so validity is tested first; a failed bus
    // call and a name already taken end the same way.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        qCInfo(platform::log::lcDesktop) << "another Grabwell holds" << kHolderBusName
                                         << "; this strip's Holder takes no captures from the command line";
        bus.unregisterObject(kHolderObjectPath);
        return false;
    }
    m_published = true;
    return true;
}

uint HolderService::AddImage(const QDBusUnixFileDescriptor& picture)
{
    struct stat st {};
    // The descriptor is tested before fstat uses it. Pipes, sockets and devices are turned away
    // here, as reading them could block the strip.
    if (!picture.isValid() || fstat(picture.fileDescriptor(), &st) != 0 || !S_ISREG(st.st_mode)) {
        sendErrorReply(kNotAFile, tr("the picture must come as a descriptor of a regular file"));
        // sendErrorReply has already answered the call, so this 0 does not reach the caller as a
        // count.
        return 0;
    }
    bitmap::TBitmap image;
    try {
        // The descriptor's own file, opened afresh from its start (whatever its offset was).
        image.LoadFromFile(QStringLiteral("/proc/self/fd/%1").arg(picture.fileDescriptor()));
    } catch (const std::exception& e) {
        sendErrorReply(kNotAPicture, tr("the picture sent is not a bitmap the Holder reads"));
        qCDebug(platform::log::lcDesktop) << "AddImage refused:" << e.what();
        return 0;
    }
    if (image.Empty()) {
        sendErrorReply(kNotAPicture, tr("the picture sent is empty"));
        return 0;
    }
    // Turned into an error reply here, because an exception must not travel on into Qt's call of
    // the slot.
    try {
        return static_cast<uint>(m_strip.holdImage(image));
    } catch (const std::exception& e) {
        sendErrorReply(kNotHeld, tr("the Holder could not keep the picture: %1").arg(QString::fromLocal8Bit(e.what())));
        return 0;
    }
}

}  // namespace grabwell
