// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/log/Log.h"

namespace platform::log {

// Info and above by default: debug messages only when the rules ask for them.
Q_LOGGING_CATEGORY(lcCapture, "grabwell.capture", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPortal, "grabwell.portal", QtInfoMsg)
Q_LOGGING_CATEGORY(lcX11, "grabwell.x11", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMovie, "grabwell.movie", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesktop, "grabwell.desktop", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSave, "squeezel.save", QtInfoMsg)

}  // namespace platform::log
