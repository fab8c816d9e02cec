// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool window kept out of a grab: while it lies over what is grabbed, and is not itself
// what is grabbed, it is hidden for the grab (the windows beneath it repaint meanwhile) and shown
// again at once when the scope ends, whether the grab worked or not.
#include "platform/capture/WindowId.h"

#include <QObject>
#include <QPointer>
#include <QRect>

namespace grabwell {

class TForm1;

class StripOutOfGrab {
public:
    // Hides `strip` when its frame meets `area` (screen coordinates) and `target` is no window
    // of its own; returns once the screen no longer shows it.
    StripOutOfGrab(TForm1& strip, platform::capture::WindowId target, const QRect& area);
    // Hides `strip` whenever it is shown: for the desktop's own chooser, which may take any part
    // of the screen, and whose "current window" must be the user's, not the strip that had the
    // focus when the user clicked it.
    explicit StripOutOfGrab(TForm1& strip);
    ~StripOutOfGrab();
    StripOutOfGrab(const StripOutOfGrab&) = delete;
    StripOutOfGrab& operator=(const StripOutOfGrab&) = delete;

    // True when the strip was hidden for the grab.
    bool hidden() const { return m_hidden; }

private:
    void hide();

    // Notes a request to close the strip while it is hidden.
    class CloseWatch : public QObject {
    public:
        bool eventFilter(QObject* watched, QEvent* event) override;
        bool asked = false;
    };

    CloseWatch m_closeAsked;
    QPointer<TForm1> m_strip;
    bool m_hidden = false;
    bool m_wasActive = false;
};

}  // namespace grabwell
