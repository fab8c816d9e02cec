// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/forms/SpeedButton.h"

#include "platform/forms/Accessible.h"
#include "platform/forms/Colors.h"
#include "platform/forms/FocusFrame.h"
#include "platform/forms/HitTest.h"
#include "platform/app/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform {

// Draws a small push button and raises OnClick from the mouse or the keyboard. A left press starts
// m_tracking, which lasts until the left release even while the pointer is outside; m_down follows
// whether the pointer is over the button and selects the pressed look. The release clears both
// before it calls OnClick. Keyboard clicks go straight to OnClick and leave the two flags alone.
// paintEvent lays out the image chosen by glyphImage and the caption as one centred group.
SpeedButton::SpeedButton(QWidget* parent) : Aligned<QWidget>(parent)
{
    setGraphicControl(this);
    installMouseRouting();
    installAccessibleControls();
    resize(25, 25);
}

void SpeedButton::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    update();
}

void SpeedButton::setGlyph(const QImage& glyph)
{
    m_glyph = glyph;
    update();
}

void SpeedButton::setNumGlyphs(int count)
{
    // The lower bound keeps glyphImage from dividing by zero.
    m_numGlyphs = std::clamp(count, 1, 4);
    update();
}

QImage SpeedButton::glyphImage() const
{
    if (m_glyph.isNull())
        return {};
    // The images share the width equally: a 32 pixel glyph holding 2 images gives 16 each, and the
    // disabled one starts at x = 16.
    const int width = m_glyph.width() / m_numGlyphs;
    if (isEnabled())
        return m_glyph.copy(0, 0, width, m_glyph.height());
    if (m_numGlyphs >= 2)
        return m_glyph.copy(width, 0, width, m_glyph.height());
    // No disabled image of its own: the normal one in grey.
    QImage grey = m_glyph.copy(0, 0, width, m_glyph.height()).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // Halving the contrast and lifting it maps black to 96 and white to 223, so the
            // picture looks faded; alpha is kept, so transparent parts stay transparent.
            const int level = qGray(line[x]) / 2 + 96;
            line[x] = qRgba(level, level, level, qAlpha(line[x]));
        }
    }
    return grey;
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    painter.fillRect(rect(), toQColor(clBtnFace));
    painter.setPen(toQColor(clBlack));
    // The outline pen reaches one pixel past the given size, hence w - 1 and h - 1 to stay inside
    // the widget.
    painter.drawRect(0, 0, w - 1, h - 1);
    const QColor light = toQColor(clBtnHighlight);
    const QColor shadow = toQColor(clBtnShadow);
    if (m_down) {
        painter.setPen(shadow);
        painter.drawLine(1, 1, w - 2, 1);
        painter.drawLine(1, 1, 1, h - 2);
    } else {
        painter.setPen(light);
        painter.drawLine(1, 1, w - 3, 1);
        painter.drawLine(1, 1, 1, h - 3);
        painter.setPen(shadow);
        painter.drawLine(1, h - 2, w - 2, h - 2);
        painter.drawLine(w - 2, 1, w - 2, h - 2);
        painter.drawLine(2, h - 3, w - 3, h - 3);
        painter.drawLine(w - 3, 2, w - 3, h - 3);
    }
    const QImage glyph = glyphImage();
    const QFontMetrics metrics(font());
    const int textWidth = m_caption.isEmpty() ? 0 : metrics.horizontalAdvance(m_caption);
    const int spacing = (!glyph.isNull() && textWidth > 0) ? 4 : 0;
    const int total = (glyph.isNull() ? 0 : glyph.width()) + spacing + textWidth;
    const int shift = m_down ? 1 : 0;
    // Centres glyph, gap and caption together: a 16 pixel glyph alone in a 25 pixel button starts
    // at 4, or at 5 while pressed.
    int x = (w - total) / 2 + shift;
    // A caption or glyph too big for the button is cut here instead of running over the border.
    painter.setClipRect(2, 2, w - 4, h - 4);
    if (!glyph.isNull()) {
        painter.drawImage(x, (h - glyph.height()) / 2 + shift, glyph);
        x += glyph.width() + spacing;
    }
    if (textWidth > 0) {
        painter.setPen(toQColor(isEnabled() ? clBtnText : clGrayText));
        painter.setFont(font());
        painter.drawText(x, (h - metrics.height()) / 2 + metrics.ascent() + shift, m_caption);
    }
    if (showsFocusFrame(this))
        drawFocusFrame(painter, rect().adjusted(3, 3, -3, -3), toQColor(clBtnText));
}

void SpeedButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        showKeyboardCues(this);
        // An auto-repeated key is still consumed but does not click, so holding the key down
        // clicks once.
        if (!event->isAutoRepeat() && isEnabled() && OnClick)
            guarded([this] { OnClick(this); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void SpeedButton::focusInEvent(QFocusEvent* event)
{
    focusChanged(this, *event);
    QWidget::focusInEvent(event);
}

void SpeedButton::focusOutEvent(QFocusEvent* event)
{
    focusChanged(this, *event);
    QWidget::focusOutEvent(event);
}

void SpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_tracking = true;
    m_down = true;
    update();
}

void SpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    const bool inside = rect().contains(event->position().toPoint());
    // Repaints only when the pointer crosses the edge, not on each move.
    if (inside != m_down) {
        m_down = inside;
        update();
    }
}

void SpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_tracking)
        return;
    m_tracking = false;
    const bool clicked = rect().contains(event->position().toPoint());
    // Cleared before OnClick runs, so a handler that opens a dialog does not leave the button
    // drawn pressed behind it.
    m_down = false;
    update();
    if (clicked && OnClick)
        guarded([this] { OnClick(this); });
}

void SpeedButton::changeEvent(QEvent* event)
{
    // Both changes affect what paintEvent draws: the enabled state picks the glyph image and text
    // colour, the font sets the caption's size.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace platform
