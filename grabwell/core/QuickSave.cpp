// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/QuickSave.h"

#include "platform/error/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace grabwell {

// Gives a finished capture the lowest free numbered name in a folder by testing names upward from
// 0. Names are plain concatenation, so the folder must go through withTrailingSeparator first. The
// caller then gets a hidden file from newQuickSaveFile, writes it, and hands it to
// placeQuickSaveFile, which names it or reports why it did not.
QString withTrailingSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString quickSaveName(const QString& folderWithSeparator, int n)
{
    return folderWithSeparator + QString::number(n) + QStringLiteral(".BMP");
}

std::unique_ptr<platform::ReplacementFile> newQuickSaveFile(const QString& folderWithSeparator)
{
    return std::make_unique<platform::ReplacementFile>(platform::ReplacementFile::NewName{
        std::filesystem::path(QFile::encodeName(folderWithSeparator).toStdString()), "0.BMP"});
}

PlacedName placeQuickSaveFile(const QString& folderWithSeparator, platform::ReplacementFile& file,
                              const std::function<bool()>& step)
{
    PlacedName result;
    // Counting restarts at 0 on each call, so gaps are filled: with 0.BMP and 2.BMP present, the
    // file becomes 1.BMP.
    for (int n = 0; n <= kLastQuickSaveNumber; ++n) {
        result.name = quickSaveName(folderWithSeparator, n);
        if (!step()) {
            result.outcome = PlaceOutcome::Stopped;
            return result;
        }
        const QByteArray path = QFile::encodeName(result.name);
        struct stat info {};
        // lstat does not follow links, so a dangling link also counts as taken. Any lstat failure,
        // not just a missing name, leaves the decision to commitIfFree.
        if (::lstat(path.constData(), &info) == 0)
            continue;  // taken
        if (file.commitIfFree(path.toStdString()) == platform::ReplacementFile::Placement::Placed) {
            result.outcome = PlaceOutcome::Placed;
            return result;
        }
        // taken between the test and the rename: the search moves on
    }
    result.outcome = PlaceOutcome::AllTaken;
    return result;
}

QString allQuickSaveNamesTakenMessage(const QString& folderWithSeparator)
{
    return QCoreApplication::translate("grabwell::QuickSave",
                                       "No free Quick Save file name: every name from %1 to %2 is taken.")
        .arg(quickSaveName(folderWithSeparator, 0), quickSaveName(folderWithSeparator, kLastQuickSaveNumber));
}

}  // namespace grabwell
