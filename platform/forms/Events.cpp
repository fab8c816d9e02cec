// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Events.h"

#include <QMouseEvent>

namespace platform {

// Translates a Qt mouse event into the button and shift bits that the controls' handlers take.
// Buttons other than right and middle count as left, and so does a move, which carries no button.
TMouseButton mouseButton(const QMouseEvent& event)
{
    switch (event.button()) {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

TShiftState shiftState(const QMouseEvent& event)
{
    TShiftState state = 0;
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (mods & Qt::ShiftModifier)
        state |= ssShift;
    if (mods & Qt::AltModifier)
        state |= ssAlt;
    if (mods & Qt::ControlModifier)
        state |= ssCtrl;
    // On a release, buttons() no longer includes the button let go, so button() is added:
    // releasing the left button still gives ssLeft.
    const Qt::MouseButtons buttons = event.buttons() | event.button();
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    if (event.type() == QEvent::MouseButtonDblClick)
        state |= ssDouble;
    return state;
}

}  // namespace platform
