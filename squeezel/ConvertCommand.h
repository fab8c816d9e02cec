// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Squeezel without its window: `squeezel --preset NAME [--audio-track N] [--output FILE |
// --output-dir DIR] FILE...` writes a copy of each file with a preset's settings and exits (0
// when every copy was written, 1 otherwise; 2 for a request that cannot be run), with a progress
// line on standard error when it is a terminal; `squeezel --list-presets` prints the presets'
// names. Needs a core application (no display).
#include "platform/media/CopyEdits.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace squeezel {

struct ConvertRequest {
    QString preset;
    QStringList files;   // absolute paths
    int audioTrack = 1;  // which sound stream, counted from 1
    QString output;      // the one copy's name (one file only), empty: a name of its own
    QString outputDir;   // the folder the copies go to, empty: each beside its source
    // --start, --end and --scale: the cut and the target size (the preset's limit of lines,
    // if any, where --scale gives none).
    platform::avi::CopyEdits edits;
};

// A time as --start and --end take it: seconds ("90", "12.5") or [hours:]minutes:seconds
// ("1:30", "0:01:02.5"); none when it is not one.
std::optional<double> parseTime(const QString& text);
// A size as --scale takes it: "W:H", either side 0 or -1 (or left out) to follow from the shape;
// false when it is not one.
bool parseScale(const QString& text, int& width, int& height);

// Prints each preset's name on standard output, the program's first; status 0 (1 when the output
// cannot be written).
int listPresets();

// Writes the copies; the status the program exits with.
int runConvertCommand(const ConvertRequest& request);

// The name a copy of `source` in `container` gets in `folder`: the source's base name with the
// container's extension, or with " 2", " 3", ... before it where a file of that name exists (the
// source itself among them).
QString freeCopyName(const QString& folder, const QString& source, const QString& extension);

}  // namespace squeezel
