// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/shell/Shell.h"

#include "platform/error/Error.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>

namespace platform {

// Both functions go through Qt: one passes a local file to the desktop's handler, the other
// settles on a pictures folder and makes sure it exists.
bool openWithAssociatedProgram(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString picturesFolder()
{
    // Empty when Qt cannot determine the location.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Pictures");
    // mkpath also succeeds when the folder already exists, so repeated calls are fine.
    if (!QDir().mkpath(folder))
        throwFileError(QT_TRANSLATE_NOOP("platform::Error", "Cannot create the folder %1: %2"), folder.toStdString(),
                       errno ? errno : EACCES);
    return folder;
}

}  // namespace platform
