// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Holder's Save All: every image of the series written, in the series' order, as numbered
// files of one form into one folder (name001.png, name002.png, ...). Display-free, so a worker
// thread runs it and tests call it directly.
//
// Each file is written whole under no name (or a hidden one) and named only once complete, so a
// full disk or a read-only folder leaves no partial file; what was saved before the failure stays
// saved and is counted, nothing after it is written. An existing file is replaced only when the
// caller says so (the user agreed to replace the files that existed when asked); any other file
// of a name found taken at the moment of naming stays as it was, and the save stops there.
#include <QString>
#include <QStringList>

#include <functional>

namespace grabwell {

enum class SaveAllFormat { Png, Bitmap };

// The extension a format's files get, without the dot: "png", "bmp".
QString saveAllExtension(SaveAllFormat format);

// The names of `count` files: `base`, the position counted from 1 with at least three digits
// (more when the series needs them), and the format's extension.
QStringList saveAllNames(const QString& base, SaveAllFormat format, int count);

// The names of `names` that exist in `folder`.
QStringList existingNames(const QString& folder, const QStringList& names);

struct SaveAllOutcome {
    int saved = 0;         // files written whole and named, from the first on
    bool stopped = false;  // the caller stopped it before the end
    QString failure;       // why the file after the saved ones was not written; empty when none failed
};

// Writes `sources[i]` (the series' bitmap files) as `folder/names[i]` in `format`: a bitmap file
// is copied byte for byte, PNG decoded from it. With `replaceExisting` a file of that name is
// replaced; without, one found at the moment of naming ends the save. `progress(done)` is called
// after each file; false stops the save there.
SaveAllOutcome saveSeriesFiles(const QStringList& sources, const QString& folder, const QStringList& names,
                               SaveAllFormat format, bool replaceExisting,
                               const std::function<bool(int done)>& progress);

}  // namespace grabwell
