// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/SaveFormat.h"

#include <QFileInfo>

namespace grabwell {

// Gives the extension for each save filter and picks the form of a chosen name; a known suffix
// wins over the filter, so "a.PNG" under the bitmap filter is written as PNG.
QStringList saveExtensions()
{
    return {QStringLiteral("BMP"), QStringLiteral("png"), QStringLiteral("BMP")};
}

SaveFormat saveFormatFor(const QString& fileName, int filterIndex)
{
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return SaveFormat::Png;
    if (suffix.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0)
        return SaveFormat::Bitmap;
    return filterIndex == kPngFilterIndex ? SaveFormat::Png : SaveFormat::Bitmap;
}

}  // namespace grabwell
