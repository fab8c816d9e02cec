// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/core/SaveAll.h"

#include "grabwell/core/HolderSeries.h"
#include "platform/error/Error.h"
#include "platform/files/ReplacementFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <exception>
#include <filesystem>

namespace grabwell {
namespace {

// The bytes of the file written for `source`.
QByteArray fileBytes(const QString& source, SaveAllFormat format)
{
    // Bitmap sources skip decoding, so their contents are not checked here; only the PNG path
    // rejects a file that is not a picture.
    if (format == SaveAllFormat::Bitmap) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw platform::Error(platform::ErrorKind::File,
                                  QCoreApplication::translate("SaveAll", "%1 could not be read: %2")
                                      .arg(source, file.errorString())
                                      .toStdString());
        return file.readAll();
    }
    HolderImage image;
    QString why;
    if (loadImageFile(source, image, &why) != LoadResult::Loaded)
        throw platform::Error(
            platform::ErrorKind::InvalidPicture,
            QCoreApplication::translate("SaveAll", "%1 is not a picture: %2").arg(source, why).toStdString());
    const QImage decoded = decodeImage(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The null test comes first because decoding can fail even after the file loaded; both
    // failures give the same error.
    if (decoded.isNull() || !decoded.save(&buffer, "PNG"))
        throw platform::Error(platform::ErrorKind::Memory,
                              QCoreApplication::translate("SaveAll", "%1 could not be made into a PNG picture")
                                  .arg(source)
                                  .toStdString());
    return bytes;
}

}  // namespace

QString saveAllExtension(SaveAllFormat format)
{
    return format == SaveAllFormat::Png ? QStringLiteral("png") : QStringLiteral("bmp");
}

QStringList saveAllNames(const QString& base, SaveAllFormat format, int count)
{
    // The width comes from the total, not from each number, so names sort in series order: 12
    // files start at 001, 1000 files at 0001.
    const int digits = std::max(3, static_cast<int>(QString::number(count).size()));
    QStringList names;
    names.reserve(count);
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("%1%2.%3").arg(base).arg(i, digits, 10, QLatin1Char('0')).arg(saveAllExtension(format));
    return names;
}

QStringList existingNames(const QString& folder, const QStringList& names)
{
    const QDir dir(folder);
    QStringList existing;
    for (const QString& name : names) {
        // exists follows links and is false for a dangling one, so isSymLink is needed to report
        // that name as taken too.
        if (QFileInfo::exists(dir.filePath(name)) || QFileInfo(dir.filePath(name)).isSymLink())
            existing << name;
    }
    return existing;
}

SaveAllOutcome saveSeriesFiles(const QStringList& sources, const QString& folder, const QStringList& names,
                               SaveAllFormat format, bool replaceExisting,
                               const std::function<bool(int done)>& progress)
{
    SaveAllOutcome outcome;
    const QDir dir(folder);
    // The shorter list sets the limit, which keeps both at(i) calls in range; if either is empty,
    // nothing is written and the outcome keeps its defaults.
    const qsizetype count = std::min(sources.size(), names.size());
    for (qsizetype i = 0; i < count; ++i) {
        const QString target = dir.filePath(names.at(i));
        try {
            // The bytes are complete before any file for the target is created, so a source that
            // cannot be read or converted leaves the target untouched.
            const QByteArray bytes = fileBytes(sources.at(i), format);
            const std::filesystem::path path = target.toStdString();
            if (replaceExisting) {
                platform::ReplacementFile file(path);
                file.writeAt(bytes.constData(), static_cast<std::size_t>(bytes.size()), 0);
                file.commit();
            } else {
                platform::ReplacementFile file(
                    platform::ReplacementFile::NewName{path.parent_path(), path.filename().string()});
                file.writeAt(bytes.constData(), static_cast<std::size_t>(bytes.size()), 0);
                // The name is claimed only here, after the write, so a file that appeared since
                // the caller's existingNames check is noticed rather than overwritten.
                if (file.commitIfFree(path) == platform::ReplacementFile::Placement::Taken) {
                    outcome.failure = QCoreApplication::translate("SaveAll",
                                                                  "%1 appeared meanwhile and was not replaced")
                                          .arg(target);
                    return outcome;
                }
            }
        } catch (const std::exception& e) {
            // Read, conversion and write errors come back as text instead of leaving the function.
            // The progress call stands outside the try, so an exception from it does reach the
            // caller.
            outcome.failure = QString::fromLocal8Bit(e.what());
            return outcome;
        }
        // Counted only after the commit, so on failure saved is also the index of the failed file:
        // if the third of five fails, saved is 2.
        ++outcome.saved;
        // An empty callback means no reports. A false after the last file does not count as a
        // stop: with 3 files, false at saved 3 leaves stopped unset, since nothing was left to
        // skip.
        if (progress && !progress(outcome.saved) && outcome.saved < count) {
            outcome.stopped = true;
            return outcome;
        }
    }
    return outcome;
}

}  // namespace grabwell
