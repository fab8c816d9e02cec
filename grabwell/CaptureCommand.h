// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The capture command (grabwell --capture ...): opens the display, waits the delay, grabs what
// the request names through the session's capture source and writes it to the named file, the
// quick-save folder (printing the file's name), the clipboard, or the Holder of the strip that runs
// (--holder, over the session bus: HolderService.h). No strip is shown. Errors go to
// standard error; the status is 0 when the picture was delivered, 1 when it was not.
#include "grabwell/core/CaptureRequest.h"

namespace grabwell {

int runCaptureCommand(int argc, char** argv, const CaptureRequest& request);

}  // namespace grabwell
