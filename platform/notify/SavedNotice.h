// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A desktop notification after a picture was saved, through the notification server of the
// session bus (org.freedesktop.Notifications). It names the file and, where the server shows
// actions, offers "Open Folder": the file manager shows the folder with the file selected
// (org.freedesktop.FileManager1.ShowItems), or, where no file manager answers that, the folder is
// opened with its associated program (xdg-open underneath, never a shell).
//
// Every call on the bus is asynchronous: the caller never waits for the server, and where none
// runs (no session bus, or nobody owns the name) nothing is shown and nothing is said.
#include <QString>

namespace platform {

// Announces that `path` (an absolute file name) was written. Call from the GUI thread; the
// notification lives on its own until the server closes it or the application ends.
void announceSavedFile(const QString& path);

}  // namespace platform
