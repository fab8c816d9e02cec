/*
 * Finds a free numbered file name by trying to create each in turn, and leaves the created file
 * empty for the caller to write by name.
 */
#include "capture/core/QuickSave.h"

#include "platform/app/Error.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace grabwell {

// An empty folder becomes "/", the root.
QString withTrailingSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString quickSaveName(const QString& folderWithSeparator, int n) {
    return folderWithSeparator + QString::number(n) + QStringLiteral(".BMP");
}

ReservedName reserveQuickSaveName(const QString& folderWithSeparator,
                                  const std::function<bool()>& step) {
    ReservedName result;
    for (int n = 0; n <= kLastQuickSaveNumber; ++n) {
        result.name = quickSaveName(folderWithSeparator, n);
        // Runs before the disk is touched, so stopping here leaves no file behind.
        if (!step()) {
            result.outcome = ReserveOutcome::roStopped;
            return result;
        }
        const QByteArray path = QFile::encodeName(result.name);
        struct stat info {};
        // lstat does not follow links, so even a dangling symbolic link counts as taken.
        if (::lstat(path.constData(), &info) == 0) continue;  // taken
        // With O_EXCL the test and the creation are one step: of two programs trying the same
        // name, one gets EEXIST.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            result.outcome = ReserveOutcome::roReserved;
            return result;
        }
        if (errno == EEXIST) continue;  // taken between the test and the creation
        platform::throwFileError("Cannot create", result.name.toStdString(), errno);
    }
    result.outcome = ReserveOutcome::roAllTaken;
    return result;
}

QString allQuickSaveNamesTakenMessage(const QString& folderWithSeparator) {
    // Both names go into one arg() call, so a "%2" inside the folder's name is not replaced.
    return QStringLiteral("No free Quick Save file name: every name from %1 to %2 is taken.")
        .arg(quickSaveName(folderWithSeparator, 0),
             quickSaveName(folderWithSeparator, kLastQuickSaveNumber));
}

}  // namespace grabwell
