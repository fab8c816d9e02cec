// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X server's screen as a capture source, for tests and benchmarks that grab through the
// bitmap engine directly: one source per process, as the program holds one.
#include "platform/capture/X11CaptureSource.h"

namespace testsupport {

inline platform::capture::X11CaptureSource& x11Screen()
{
    static platform::capture::X11CaptureSource source;
    return source;
}

}  // namespace testsupport
