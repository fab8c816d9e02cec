// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing the capture source at start-up. GRABWELL_CAPTURE names one ("x11", "portal",
// "null"); otherwise the session decides: on a Wayland session the desktop portal (X11 sees only
// the programs under Xwayland there), whether Qt runs on Wayland or on xcb under Xwayland; on an
// X11 session (Qt runs on xcb) the X11 source; on any other (offscreen) the null source. New
// sources are added to the choice here.
#include "platform/capture/CaptureSource.h"

#include <QString>

#include <memory>

namespace platform::capture {

struct SourceChoice {
    QString name;     // the source to make: "x11", "portal" or "null"
    QString warning;  // why a requested name was not used; empty when none was refused
};

// What tells a Wayland session: WAYLAND_DISPLAY and XDG_SESSION_TYPE as the process sees them.
struct SessionFacts {
    QString waylandDisplay;
    QString sessionType;
    static SessionFacts fromEnvironment();
};

// The choice for `requested` (GRABWELL_CAPTURE's value, empty when unset) on the Qt platform
// `qtPlatform` ("xcb", "offscreen", "wayland", ...) in `session`. An unknown name is refused with
// a warning and the session decides.
SourceChoice chooseCaptureSource(const QString& requested, const QString& qtPlatform, const SessionFacts& session = {});

// The Qt platform to ask for before the application exists, or empty to let Qt decide: on a
// Wayland session where Xwayland runs (`display`, DISPLAY's value, is set) "xcb", since there the
// window manager keeps the strip above other windows and the portal serves it as well; nothing
// where the user chose (`qtPlatformVariable`, QT_QPA_PLATFORM's value, is set) or on any other
// session.
QString preferredQtPlatform(const QString& qtPlatformVariable, const QString& display, const SessionFacts& session);

// Asks Qt for the preferred platform through QT_QPA_PLATFORM, from this process's environment.
// Call it before the application object is made.
void preferQtPlatform();

// Whether the running Qt application is on Wayland itself, where no program may keep its window
// above the others.
bool onNativeWayland();

// The source for this process, by GRABWELL_CAPTURE, the running Qt application's platform and
// the session's environment.
// A refused GRABWELL_CAPTURE value is reported on standard error.
std::unique_ptr<CaptureSource> makeCaptureSource();

}  // namespace platform::capture
