// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/Image.h"

#include "platform/forms/Accessible.h"
#include "platform/forms/Colors.h"
#include "platform/forms/FocusFrame.h"
#include "platform/forms/HitTest.h"
#include "platform/app/Application.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform {

// Paints a picture and turns the widget's mouse events into callbacks. The setters store their
// value and ask for a repaint, and paintEvent works from what they stored. A left press arms
// m_pressed; the release reports mouse-up first, then clears the flag and decides whether a click
// follows. A callback left unset is skipped, and the others run inside guarded.
Image::Image(QWidget* parent) : Aligned<QWidget>(parent)
{
    setGraphicControl(this);
    installMouseRouting();
    installAccessibleControls();
    resize(105, 105);
}

void Image::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void Image::setCenter(bool center)
{
    if (center == m_center)
        return;
    m_center = center;
    update();
}

void Image::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        // A picture larger than the control gets a negative offset and is cropped on both sides:
        // 205 wide in a control of 105, it starts at -50.
        if (m_center)
            painter.drawImage((width() - m_picture.width()) / 2, (height() - m_picture.height()) / 2, m_picture);
        else
            painter.drawImage(0, 0, m_picture);
    }
    // Drawn after the picture so that the picture cannot cover it.
    if (showsFocusFrame(this))
        drawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), toQColor(clBtnText));
}

void Image::focusInEvent(QFocusEvent* event)
{
    focusChanged(this, *event);
    QWidget::focusInEvent(event);
}

void Image::focusOutEvent(QFocusEvent* event)
{
    focusChanged(this, *event);
    QWidget::focusOutEvent(event);
}

void Image::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a right press during a left one cancels the
    // click.
    m_pressed = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        const QPoint pos = event->position().toPoint();
        guarded([&] { OnMouseDown(this, mouseButton(*event), shiftState(*event), pos.x(), pos.y()); });
    }
}

void Image::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        guarded([&] { OnMouseMove(this, shiftState(*event), pos.x(), pos.y()); });
    }
}

void Image::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (OnMouseUp)
        guarded([&] { OnMouseUp(this, mouseButton(*event), shiftState(*event), pos.x(), pos.y()); });
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(pos);
    m_pressed = false;
    if (click && OnClick)
        guarded([this] { OnClick(this); });
}

}  // namespace platform
