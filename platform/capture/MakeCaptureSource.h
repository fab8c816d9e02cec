#pragma once
// Choosing the capture source at start-up. GRABWELL_CAPTURE names one ("x11", "null");
// otherwise the session decides: on an X11 session (Qt runs on xcb) the X11 source, on any other
// the null source. New sources are added to the choice here.
#include "platform/capture/CaptureSource.h"

#include <QString>

#include <memory>

namespace platform::capture {

struct SourceChoice {
    QString name;     // the source to make: "x11" or "null"
    QString warning;  // why a requested name was not used; empty when none was refused
};

// The choice for `requested` (GRABWELL_CAPTURE's value, empty when unset) on the Qt platform
// `qtPlatform` ("xcb", "offscreen", "wayland", ...). An unknown name is refused with a warning
// and the session decides.
SourceChoice chooseCaptureSource(const QString& requested, const QString& qtPlatform);

// The source for this process, by GRABWELL_CAPTURE and the running Qt application's platform.
// A refused GRABWELL_CAPTURE value is reported on standard error.
std::unique_ptr<CaptureSource> makeCaptureSource();

}  // namespace platform::capture
