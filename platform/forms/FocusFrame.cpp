// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/FocusFrame.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPen>
#include <QVariant>
#include <QWidget>

namespace platform {
namespace {

// Keyboard focus sets a flag on the top-level window, shared by its controls, and nothing here
// clears it; focused controls consult it before drawing their frame.
constexpr const char* kCuesProperty = "gwKeyboardCues";

}  // namespace

void showKeyboardCues(QWidget* control)
{
    QWidget* window = control->window();
    if (window->property(kCuesProperty).toBool())
        return;
    window->setProperty(kCuesProperty, true);
    // The focused control, not necessarily `control`, was last painted without the frame.
    if (QWidget* focused = window->focusWidget())
        focused->update();
}

bool showsFocusFrame(const QWidget* control)
{
    return control->hasFocus() && control->window()->property(kCuesProperty).toBool();
}

void focusChanged(QWidget* control, const QFocusEvent& event)
{
    if (event.gotFocus() && (event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason))
        showKeyboardCues(control);
    // Losing focus repaints too, which removes the old frame.
    control->update();
}

void drawFocusFrame(QPainter& painter, const QRect& r, const QColor& color)
{
    painter.save();
    QPen pen(color);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.setClipping(false);
    // A 1-pixel outline covers one pixel more than its rectangle each way, so a 10x10 `r` is
    // passed as 9x9.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}

}  // namespace platform
