// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running strip's Holder on the session bus: the strip owns the name
// io.github.grabwell.Grabwell and serves, at /io/github/grabwell/Grabwell, the interface
// io.github.grabwell.Grabwell.Holder with one method,
//
//   AddImage(h picture) -> u count
//
// which appends the bitmap file behind the descriptor `picture` (a regular file, read from its
// start) to the Holder as a capture sent there is, and answers the series' new length. The
// picture travels as an open descriptor, never as a name the strip would open: nothing of the
// caller's choosing outside the descriptor is read. A descriptor that is no regular file or holds
// no bitmap is refused with a D-Bus error saying why, and the series stays as it was. The
// capture command's --holder is its caller (CaptureCommand.h).
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

namespace grabwell {

class TForm1;

inline const QString kHolderBusName = QStringLiteral("io.github.grabwell.Grabwell");
inline const QString kHolderObjectPath = QStringLiteral("/io/github/grabwell/Grabwell");
inline const QString kHolderInterface = QStringLiteral("io.github.grabwell.Grabwell.Holder");

class HolderService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.grabwell.Grabwell.Holder")
public:
    // Serves `strip`'s Holder; `strip` outlives the service.
    HolderService(TForm1& strip, QObject* parent = nullptr);
    ~HolderService() override;
    HolderService(const HolderService&) = delete;
    HolderService& operator=(const HolderService&) = delete;

    // Puts the service on the session bus and takes the name. False, with the reason logged,
    // when no session bus runs or another strip holds the name already (that one keeps it).
    bool publish();

public slots:
    uint AddImage(const QDBusUnixFileDescriptor& picture);

private:
    TForm1& m_strip;
    bool m_published = false;
};

}  // namespace grabwell
