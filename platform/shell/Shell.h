// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the programs ask of the desktop shell: opening a written file with its associated program
// and the folder quick saves go to.
#include <QString>

namespace platform {

// Opens `path` with the program the desktop associates with its type (xdg-open underneath).
// The path is handed over as a file URL, never through a shell command line. Returns false when
// the desktop could not start a handler.
bool openWithAssociatedProgram(const QString& path);

// The user's pictures folder, created when missing. Throws a File error when it cannot be made.
QString picturesFolder();

}  // namespace platform
