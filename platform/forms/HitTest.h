// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse routing shared by every form: the hit test, popup menus and hints.
//
// Hit test. A control that implements HitTestTarget answers, for every press and every pointer
// move over it, what the point means. HTCLIENT lets the press reach the control as usual; any
// other answer keeps the press from it. HTCAPTION moves the window: a top-level through the
// window manager (QWindow::startSystemMove), a child control within its parent by following the
// pointer.
// HTLEFT, HTRIGHT, HTTOP, HTBOTTOM and the corners resize by that edge with the matching size
// cursor (a top-level through the window manager). Resizing and moving set the geometry the way
// the system would: the control gets its resize and move events, its parent is not re-laid. A
// child control sized by an edge keeps at least 8 pixels (its sizing edge) each way, so it can
// always be dragged back. A drag ends with the release, or as soon as the button is seen no
// longer held (a release lost with the pointer grab), the control's window hides or loses
// activation, or another press comes; the size cursor goes with it.
//
// Graphic controls (pictures, speed buttons) are drawn on their parent's surface and have no
// hit test of their own: presses on them are answered by the nearest
// parent that is not graphic.
//
// Popup menus. A right-button press opens the popup menu of the control under the pointer or of
// its nearest parent that has one; the press then does not reach the control. Without a menu on
// the way the press is delivered as usual.
#include "platform/forms/Events.h"

#include <QPoint>
#include <QString>

class QMenu;
class QWidget;

namespace platform {

class HitTestTarget {
public:
    virtual ~HitTestTarget() = default;
    // `pos` in the control's own coordinates, `screenPos` on the screen.
    virtual std::int32_t hitTest(const QPoint& pos, const QPoint& screenPos) = 0;
};

void setGraphicControl(QWidget* control, bool graphic = true);
bool isGraphicControl(const QWidget* control);

void setPopupMenu(QWidget* control, QMenu* menu);
QMenu* popupMenu(const QWidget* control);

// The control's hint text and whether it shows it (ShowHint). A control that does not show its
// hint shows none, not its parent's. Hints appear only while platform::hintsEnabled().
void setHint(QWidget* control, const QString& text, bool showHint);
QString hint(const QWidget* control);

// Installs the routing on the application once; every control of ours calls it.
void installMouseRouting();

}  // namespace platform
