// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The focus frame of the controls that paint themselves (speed buttons, pictures, the rolling
// list). A window shows it only once the user works it from the keyboard: a control that got the
// focus by Tab or Shift+Tab, or took a key, turns the window's keyboard cues on, and from then on
// the focused control of that window draws a dotted frame. A window worked only with the mouse
// looks as it always did.
#include <QColor>
#include <QRect>

class QFocusEvent;
class QPainter;
class QWidget;

namespace platform {

// Turns the keyboard cues of `control`'s window on.
void showKeyboardCues(QWidget* control);
// True when `control` has the focus and its window shows keyboard cues.
bool showsFocusFrame(const QWidget* control);
// What a control does with its focus events: cues on for a focus that came from the keyboard,
// and a repaint.
void focusChanged(QWidget* control, const QFocusEvent& event);
// Draws the dotted focus frame just inside `r` in `color`.
void drawFocusFrame(QPainter& painter, const QRect& r, const QColor& color);

}  // namespace platform
