// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture control: an image drawn on its parent's surface, centred or at the
// top-left corner, with the mouse events of a control. Given a focus policy it shows its focus
// frame (platform/forms/FocusFrame.h); its keys go to its parent.
#include "platform/forms/Align.h"
#include "platform/forms/Events.h"

#include <QImage>
#include <QWidget>

namespace platform {

class Image : public Aligned<QWidget> {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    const QImage& Picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    bool Center() const { return m_center; }
    void setCenter(bool center);

    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage m_picture;
    bool m_center = false;
    bool m_pressed = false;
};

}  // namespace platform
