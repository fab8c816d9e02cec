// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening the display without Qt's abort. Where the GUI application finds no display to open (an
// ssh session, a service, a display that has gone), Qt ends the process with SIGABRT after a
// paragraph on platform plugins that suggests reinstalling. Made just before the QApplication,
// this guard holds Qt's messages back while the application opens its display and, should it
// fail, ends the process at once with one line on standard error naming what could not be
// opened ("grabwell: cannot open the display :1") and status 1. Nothing of the program exists yet
// then, so nothing is left behind.
#include <QString>
#include <QStringList>

namespace platform {

class DisplayOpening {
public:
    // `program` starts the line; argv is read for Qt's -display before the application takes it
    // out.
    DisplayOpening(const QString& program, int argc, char** argv);
    // The display is open: Qt's messages go to the handler that was in place again, the ones
    // held back first. The destructor does it too, if not done.
    void opened();
    ~DisplayOpening();
    DisplayOpening(const DisplayOpening&) = delete;
    DisplayOpening& operator=(const DisplayOpening&) = delete;
};

// The line for a failed opening: `plugins` are the platform plugins Qt tried ("xcb",
// "wayland"); `xDisplay` is the X display asked for (-display, else DISPLAY), `waylandDisplay`
// WAYLAND_DISPLAY, each empty when unset.
QString displayFailure(const QString& program, const QStringList& plugins, const QString& xDisplay,
                       const QString& waylandDisplay);

}  // namespace platform
