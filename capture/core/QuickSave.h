#pragma once
// Quick-save file names: the lowest free number in the quick-save folder, "0.BMP", "1.BMP", ...
// The name found is created at once, exclusively, so neither another program nor a second
// capture of ours can take it between the search and the save.
#include <QString>

#include <functional>

namespace grabwell {

// The highest number a quick-save name may carry (the counter is a signed 16-bit value).
constexpr int kLastQuickSaveNumber = 32767;

// `folder` with a '/' at its end, added only when missing (a root folder keeps its one).
QString withTrailingSeparator(const QString& folder);

// The quick-save name of number `n` in `folderWithSeparator`: the folder, n in decimal, ".BMP".
QString quickSaveName(const QString& folderWithSeparator, int n);

enum class ReserveOutcome {
    roReserved,  // `name` was created, empty, and is ours to write
    roAllTaken,  // every number from 0 to kLastQuickSaveNumber is taken; no file was created
    roStopped,   // `step` asked to stop; no file was created
};

struct ReservedName {
    ReserveOutcome outcome = ReserveOutcome::roStopped;
    QString name;  // the last name tried (the reserved one for roReserved)
};

// Looks for the first free quick-save name, from 0 up, and creates it exclusively. Before each
// name is tried `step` runs (the caller processes pending messages there); when it returns
// false the search stops. A name that exists, or that someone creates between the test and the
// creation, moves the search on. Throws a File error when a name cannot be created for any other
// reason (a missing or read-only folder).
ReservedName reserveQuickSaveName(const QString& folderWithSeparator,
                                  const std::function<bool()>& step);

// The message shown when every quick-save number is taken.
QString allQuickSaveNamesTakenMessage(const QString& folderWithSeparator);

}  // namespace grabwell
