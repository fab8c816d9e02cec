// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture of the screen from the desktop's screenshot portal (org.freedesktop.portal.Screenshot
// on the session bus), the way to capture on a Wayland session: the desktop shows its own chooser
// when asked interactively, and hands the chosen window's or area's pixels back as a file.
#include <QImage>
#include <QString>

#include <functional>

namespace platform::portal {

enum class ScreenshotOutcome {
    Picture,    // the user chose; `picture` holds what they chose
    Cancelled,  // the user cancelled, or the wait was ended by the caller: nothing to deliver
    Ended,      // the portal ended the request (answer 2) with its backend still there: some
                // backends answer so when the user cancels their chooser, others when they fail
    NoPortal,   // no portal on the session bus, or one without the Screenshot interface
    Failed,     // the portal or its backend failed, vanished or did not answer in time
};

struct ScreenshotReply {
    ScreenshotOutcome outcome = ScreenshotOutcome::Failed;
    QImage picture;
    QString message;  // what to tell the user, for NoPortal and Failed
};

struct ScreenshotRequest {
    bool interactive = true;    // the desktop lets the user choose a window or an area
    QString parentWindow;       // the asking window as the portal names one ("x11:1c00007"), or empty
    int callTimeoutMs = 60000;  // the portal's reply to the call (it may be started for it)
    // The user's choice in the desktop's dialog. The portal says nothing when its dialog shows,
    // so one bound covers both a dialog that never appears and a user who never answers: a
    // working portal shows its dialog within seconds and a choice takes seconds to a minute, so
    // two minutes ends only a request that is stuck, without leaving the strip waiting long.
    int answerTimeoutMs = 120000;
    // Polled during the waits; false ends the request as cancelled (the asking window closes).
    std::function<bool()> keepWaiting;
};

// The message for a desktop without a usable screenshot portal.
QString noScreenshotPortalMessage();

// Asks the portal for one screenshot and waits for the answer, processing pending messages
// meanwhile. The request carries a fresh handle token, and its Response signal is subscribed to
// before the call, so an early answer is not lost. A picture in a temporary folder (the system's
// or the user's runtime folder), made for this request, is removed once read. Never throws for
// what the portal or the bus do. An answer that comes after the wait has ended (timed out, or
// ended by the caller) is not listened for any more and is dropped.
ScreenshotReply takeScreenshot(const ScreenshotRequest& request);

}  // namespace platform::portal
