// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One logging category per area, through Qt's logging. Warnings show by default; debug messages
// show once enabled, for example
//
//   QT_LOGGING_RULES='grabwell.x11.debug=true' grabwell
//   QT_LOGGING_RULES='grabwell.*.debug=true;squeezel.*.debug=true' ...
//
//   category          area                                               function
//   grabwell.capture  choosing and using the capture source              lcCapture
//   grabwell.portal   the desktop's screenshot portal (its failures)     lcPortal
//   grabwell.x11      X11 requests (the errors they answer, which the    lcX11
//                     callers take as an ordinary failure)
//   grabwell.movie    building a movie from the Holder's series          lcMovie
//   grabwell.desktop  the session bus: notifications after a save, the   lcDesktop
//                     file manager, the strip's Holder service
//   squeezel.save     writing a re-compressed copy (FFmpeg's own log)    lcSave
#include <QLoggingCategory>

namespace platform::log {

Q_DECLARE_LOGGING_CATEGORY(lcCapture)
Q_DECLARE_LOGGING_CATEGORY(lcPortal)
Q_DECLARE_LOGGING_CATEGORY(lcX11)
Q_DECLARE_LOGGING_CATEGORY(lcMovie)
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
Q_DECLARE_LOGGING_CATEGORY(lcSave)

}  // namespace platform::log
