// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quick-save file names: the lowest free number in the quick-save folder, "0.BMP", "1.BMP", ...
// A quick save is written whole under a hidden name first and then given the lowest free
// number in one exclusive step, so neither another program nor a second capture of ours can take
// the name meanwhile, and no end of the process leaves an empty or partial numbered file.
#include "platform/files/ReplacementFile.h"

#include <QString>

#include <functional>
#include <memory>

namespace grabwell {

// The highest number a quick-save name may carry (the counter is a signed 16-bit value).
constexpr int kLastQuickSaveNumber = 32767;

// `folder` with a '/' at its end, added only when missing (a root folder keeps its one).
QString withTrailingSeparator(const QString& folder);

// The quick-save name of number `n` in `folderWithSeparator`: the folder, n in decimal, ".BMP".
QString quickSaveName(const QString& folderWithSeparator, int n);

enum class PlaceOutcome {
    Placed,    // the file now bears `name`
    AllTaken,  // every number from 0 to kLastQuickSaveNumber is taken; the file was not placed
    Stopped,   // `step` asked to stop; the file was not placed
};

struct PlacedName {
    PlaceOutcome outcome = PlaceOutcome::Stopped;
    QString name;  // the last name tried (the file's name for Placed)
};

// The hidden file a quick save into `folderWithSeparator` is written to before it gets its
// number. Throws a File error naming the folder's "0.BMP" when it cannot be created (a missing or
// read-only folder).
std::unique_ptr<platform::ReplacementFile> newQuickSaveFile(const QString& folderWithSeparator);

// Gives the whole file `file` the first free quick-save name, from 0 up. Before each name is
// tried `step` runs (the caller processes pending messages there); when it returns false the
// search stops. A name that exists, or that someone takes between the test and the rename, moves
// the search on. When the file is not placed it stays the caller's (its destructor removes it).
// Throws a File error naming the name when the file cannot be placed for any other reason.
PlacedName placeQuickSaveFile(const QString& folderWithSeparator, platform::ReplacementFile& file,
                              const std::function<bool()>& step);

// The message shown when every quick-save number is taken.
QString allQuickSaveNamesTakenMessage(const QString& folderWithSeparator);

}  // namespace grabwell
