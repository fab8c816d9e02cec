// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rectangle a region selection edits, in screen pixels, always within the screen's bounds:
// dragged from the press to the pointer, moved by the arrow keys a pixel at a time, and sized by
// Shift with the arrows (right and bottom edges). No display is needed, so it is tested on its
// own.
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace grabwell {

class RegionEdit {
public:
    explicit RegionEdit(const QRect& bounds) : m_bounds(bounds) {}

    // A new rectangle starts at `p` (empty until the pointer moves).
    void press(QPoint p)
    {
        m_anchor = clamped(p);
        m_rect = QRect(m_anchor, QSize(0, 0));
        m_dragging = true;
    }
    // The rectangle between the press and `p`: as wide and high as the pointer moved, on
    // whichever side of the press point.
    void dragTo(QPoint p)
    {
        if (!m_dragging)
            return;
        const QPoint q = clamped(p);
        m_rect = QRect(QPoint(std::min(m_anchor.x(), q.x()), std::min(m_anchor.y(), q.y())),
                       QSize(std::abs(q.x() - m_anchor.x()), std::abs(q.y() - m_anchor.y())));
    }
    void release(QPoint p)
    {
        dragTo(p);
        m_dragging = false;
    }
    // Moves the rectangle by (dx, dy), never off the bounds.
    void nudge(int dx, int dy)
    {
        if (isEmpty())
            return;
        const int left = std::clamp(m_rect.left() + dx, m_bounds.left(), m_bounds.right() + 1 - m_rect.width());
        const int top = std::clamp(m_rect.top() + dy, m_bounds.top(), m_bounds.bottom() + 1 - m_rect.height());
        m_rect.moveTo(left, top);
    }
    // Widens or narrows the rectangle by `dw` and makes it higher or lower by `dh`, keeping its
    // top left: at least one pixel each way, never past the bounds.
    void resize(int dw, int dh)
    {
        if (isEmpty())
            return;
        const int width = std::clamp(m_rect.width() + dw, 1, m_bounds.right() + 1 - m_rect.left());
        const int height = std::clamp(m_rect.height() + dh, 1, m_bounds.bottom() + 1 - m_rect.top());
        m_rect.setSize(QSize(width, height));
    }

    QRect rect() const { return m_rect; }
    bool isEmpty() const { return m_rect.width() <= 0 || m_rect.height() <= 0; }
    bool dragging() const { return m_dragging; }

private:
    // The pointer may stand on the last column and row; the rectangle's far edge may lie one
    // past them, so that a drag to the screen's edge takes it whole.
    QPoint clamped(QPoint p) const
    {
        return {std::clamp(p.x(), m_bounds.left(), m_bounds.right() + 1),
                std::clamp(p.y(), m_bounds.top(), m_bounds.bottom() + 1)};
    }

    QRect m_bounds;
    QPoint m_anchor;
    QRect m_rect;
    bool m_dragging = false;
};

}  // namespace grabwell
