// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Mrpanel.h"

#include "platform/app/Application.h"

#include <QMouseEvent>
#include <QPainter>

namespace controls {
namespace {

using platform::toQColor;

// The colours of one bevel: `topLeft` for its left and top lines, `bottomRight` for the other two.
struct BevelColors {
    TColor topLeft;
    TColor bottomRight;
};

// Light seems to fall from the top left: a raised bevel has its highlight there and its shadow
// opposite, a lowered one the reverse. paintPanel skips bvNone before asking, so that value does
// not reach the default.
BevelColors bevelColors(TPanelBevel bevel)
{
    switch (bevel) {
    case bvLowered:
        return {platform::clBtnShadow, platform::clBtnHighlight};
    case bvRaised:
        return {platform::clBtnHighlight, platform::clBtnShadow};
    default:
        return {platform::clWindow, platform::clWindow};
    }
}

// Edges of a rectangle, right and bottom exclusive.
struct Edges {
    // The width is right - left, without the extra 1 that QRect's own right() and bottom() would
    // need.
    int left, top, right, bottom;
};

// A horizontal or vertical line from (x1, y1) to (x2, y2) without its end point.
void lineTo(QPainter& painter, int x1, int y1, int x2, int y2)
{
    // QPainter draws both end points, so the line stops one pixel short: from 0 to 10 it covers 0
    // to 9. Equal points and slanting lines draw nothing.
    if (x1 == x2 && y1 != y2)
        painter.drawLine(x1, y1, x1, y2 > y1 ? y2 - 1 : y2 + 1);
    else if (y1 == y2 && x1 != x2)
        painter.drawLine(x1, y1, x2 > x1 ? x2 - 1 : x2 + 1, y1);
}

// Draws the left and top lines in `c1`, then the right and bottom ones in `c2`. The order decides
// the shared corners: with all four sides on, the top right and bottom left pixels end up in `c2`.
void drawSides(QPainter& painter, const Edges& r, TColor c1, TColor c2, TSides sides)
{
    painter.setPen(QPen(toQColor(c1), 0));
    if (sides.contains(sdLeft))
        lineTo(painter, r.left, r.top, r.left, r.bottom);
    if (sides.contains(sdTop))
        lineTo(painter, r.left, r.top, r.right, r.top);
    painter.setPen(QPen(toQColor(c2), 0));
    if (sides.contains(sdRight))
        lineTo(painter, r.right - 1, r.top, r.right - 1, r.bottom);
    if (sides.contains(sdBottom))
        lineTo(painter, r.left, r.bottom - 1, r.right, r.bottom - 1);
}

// Draws `count` nested frames, shrinking the rectangle by one pixel on every side after each,
// drawn or not; the rectangle is left shrunk.
void drawFrames(QPainter& painter, Edges& r, TColor c1, TColor c2, int count, TSides sides)
{
    for (int i = 0; i < count; ++i) {
        drawSides(painter, r, c1, c2, sides);
        r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

int alignmentFlag(TAlignment alignment)
{
    switch (alignment) {
    case taLeftJustify:
        return Qt::AlignLeft;
    case taRightJustify:
        return Qt::AlignRight;
    default:
        return Qt::AlignHCenter;
    }
}

}  // namespace

TMRPanel::TMRPanel(QWidget* parent) : platform::Aligned<QWidget>(parent)
{
    platform::installMouseRouting();
    resize(185, 41);
}

// The setters below end here once the new value is stored, since both calls work from the fields.
// update() only queues a repaint, so several properties set in a row are normally painted once.
void TMRPanel::changed(bool relayout)
{
    if (relayout)
        platform::realign(this);
    update();
}

void TMRPanel::setBevelSides(TSides sides)
{
    if (sides == m_bevelSides)
        return;
    m_bevelSides = sides;
    changed(false);
}

void TMRPanel::setBorderColor(TColor color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    changed(false);
}

void TMRPanel::setBorderSides(TSides sides)
{
    if (sides == m_borderSides)
        return;
    m_borderSides = sides;
    changed(false);
}

void TMRPanel::setVerticalAlignment(TVerticalAlignment alignment)
{
    if (alignment == m_verticalAlignment)
        return;
    m_verticalAlignment = alignment;
    changed(false);
}

// Unlike the setters around it, this one does not compare with the old value: setting the same
// style again still lays out and repaints.
void TMRPanel::setCBorderStyle(TMyBorderStyle style)
{
    // The frame changes the client area: the children are laid out again in it.
    m_cBorderStyle = style;
    changed(true);
}

void TMRPanel::setAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    changed(false);
}

void TMRPanel::setBevelInner(TPanelBevel bevel)
{
    if (bevel == m_bevelInner)
        return;
    m_bevelInner = bevel;
    changed(true);
}

void TMRPanel::setBevelOuter(TPanelBevel bevel)
{
    if (bevel == m_bevelOuter)
        return;
    m_bevelOuter = bevel;
    changed(true);
}

void TMRPanel::setBevelWidth(int width)
{
    // Raised to 1 before the comparison, so writing 0 to a panel whose width is 1 changes nothing.
    // A bevel is removed with bvNone, not with its width.
    if (width < 1)
        width = 1;
    if (width == m_bevelWidth)
        return;
    m_bevelWidth = width;
    changed(true);
}

void TMRPanel::setBorderWidth(int width)
{
    // Zero is a valid width here and means no band between the two bevels.
    if (width < 0)
        width = 0;
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    changed(true);
}

void TMRPanel::setBorderStyle(TBorderStyle style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    changed(true);
}

void TMRPanel::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    changed(false);
}

void TMRPanel::setColor(TColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    changed(false);
}

void TMRPanel::setFontColor(TColor color)
{
    if (color == m_fontColor)
        return;
    m_fontColor = color;
    changed(false);
}

// The frame's thickness in pixels on each side. m_cBorderStyle decides first; m_borderStyle counts
// only when that is cbsNone.
int TMRPanel::frameWidth() const
{
    switch (m_cBorderStyle) {
    case cbsSizeable:
    case cbsDialog:
        return 4;
    case cbsSingle:
        return 1;
    case cbsNone:
        break;
    }
    return m_borderStyle == bsSingle ? 1 : 0;
}

// The area inside the frame and the border lines, in widget coordinates. At 185 x 41 with a frame
// of 1 and all four border sides, the edges are 2, 2, 183 and 39, which gives 181 x 37.
QRect TMRPanel::ClientRect() const
{
    const int frame = frameWidth();
    int left = frame;
    int top = frame;
    int right = width() - frame;
    int bottom = height() - frame;
    if (m_borderSides.contains(sdLeft))
        ++left;
    if (m_borderSides.contains(sdTop))
        ++top;
    if (m_borderSides.contains(sdRight))
        --right;
    if (m_borderSides.contains(sdBottom))
        --bottom;
    return QRect(left, top, right - left, bottom - top);
}

// Takes the border width and the width of each bevel present off all four sides. With a border
// width of 2 and one bevel of width 1 the inset is 3, so a client area of 181 x 37 at (2, 2)
// becomes 175 x 31 at (5, 5).
QRect TMRPanel::alignRect() const
{
    int inset = m_borderWidth;
    if (m_bevelOuter != bvNone)
        inset += m_bevelWidth;
    if (m_bevelInner != bvNone)
        inset += m_bevelWidth;
    const QRect client = ClientRect();
    return QRect(client.left() + inset, client.top() + inset, client.width() - 2 * inset, client.height() - 2 * inset);
}

// Answers which part of the panel lies under a point, given as `pos` in widget coordinates and as
// `screenPos` on the screen. The built-in answer comes first, then OnNCHitTest may replace it, and
// last a moveable panel turns its client area into a caption.
std::int32_t TMRPanel::hitTest(const QPoint& pos, const QPoint& screenPos)
{
    // The system's answer first: the frame, then the client area.
    TWMNCHitTest message;
    message.XPos = screenPos.x();
    message.YPos = screenPos.y();
    const int frame = frameWidth();
    const bool inFrame = pos.x() < frame || pos.y() < frame || pos.x() >= width() - frame ||
                         pos.y() >= height() - frame;
    // Tested first, because a point outside the panel also satisfies the frame test above.
    if (!rect().contains(pos)) {
        message.Result = platform::HTNOWHERE;
    } else if (!inFrame) {
        message.Result = platform::HTCLIENT;
    } else if (m_cBorderStyle == cbsSizeable) {
        // A corner is where two bands meet: with a frame of 4, the point (2, 2) is top left, while
        // (2, 20) is plain left. A point in none of the other bands must be in the right one,
        // since it is known to lie in the frame.
        const bool left = pos.x() < frame;
        const bool right = pos.x() >= width() - frame;
        const bool top = pos.y() < frame;
        const bool bottom = pos.y() >= height() - frame;
        message.Result = top      ? (left    ? platform::HTTOPLEFT
                                     : right ? platform::HTTOPRIGHT
                                             : platform::HTTOP)
                         : bottom ? (left    ? platform::HTBOTTOMLEFT
                                     : right ? platform::HTBOTTOMRIGHT
                                             : platform::HTBOTTOM)
                         : left   ? platform::HTLEFT
                                  : platform::HTRIGHT;
    } else {
        // A frame that is not sizeable gives one answer all round, with no edges or corners told
        // apart.
        message.Result = platform::HTBORDER;
    }
    // Handlers see the point in the panel's client coordinates.
    if (parentWidget()) {
        // The client origin lies inside the frame, hence the offset. A panel without a parent
        // keeps screen coordinates.
        const QPoint origin = mapToGlobal(QPoint(frame, frame));
        message.XPos -= origin.x();
        message.YPos -= origin.y();
    }
    if (OnNCHitTest) {
        // The handler's result goes into a copy and is taken over only when guarded() returns
        // true; otherwise the built-in answer stands.
        TWMNCHitTest answer = message;
        if (platform::guarded([&] { answer = OnNCHitTest(this, message); }))
            message = answer;
    }
    // Done after the handler, so its HTCLIENT becomes a caption too, while any other answer from
    // it is kept.
    if (m_moveable && message.Result == platform::HTCLIENT)
        message.Result = platform::HTCAPTION;
    return message.Result;
}

// Paints from the outside in: border lines, outer bevel, border band, inner bevel, face and
// caption. Each step shrinks `r`, and the next one starts from what is left, so the order cannot
// be changed freely.
void TMRPanel::paintPanel(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    Edges r{0, 0, width(), height()};
    drawSides(painter, r, platform::clBlack, platform::clBlack, m_borderSides);
    // Only a side that has a line gives up its pixel; the others keep their full extent.
    if (m_borderSides.contains(sdLeft))
        ++r.left;
    if (m_borderSides.contains(sdTop))
        ++r.top;
    if (m_borderSides.contains(sdRight))
        --r.right;
    if (m_borderSides.contains(sdBottom))
        --r.bottom;
    if (m_bevelOuter != bvNone) {
        const BevelColors colors = bevelColors(m_bevelOuter);
        drawFrames(painter, r, colors.topLeft, colors.bottomRight, m_bevelWidth, m_bevelSides);
    }
    // The band follows m_bevelSides as well. A side left out is not drawn but still takes up its
    // width, as drawFrames shrinks the rectangle regardless.
    if (m_borderWidth > 0)
        drawFrames(painter, r, m_borderColor, m_borderColor, m_borderWidth, m_bevelSides);
    if (m_bevelInner != bvNone) {
        const BevelColors colors = bevelColors(m_bevelInner);
        drawFrames(painter, r, colors.topLeft, colors.bottomRight, m_bevelWidth, m_bevelSides);
    }
    // On a very small panel the frames can shrink the edges past each other, and then there is no
    // face to fill.
    if (r.right > r.left && r.bottom > r.top)
        painter.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), toQColor(m_color));
    if (m_caption.isEmpty())
        return;
    painter.setFont(font());
    painter.setPen(toQColor(m_fontColor));
    // The text is always laid out from the top, because the vertical position is worked out below
    // from its measured height.
    const int flags = alignmentFlag(m_alignment) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    const QRect area(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
    const int textHeight = painter.fontMetrics().boundingRect(area, flags, m_caption).height();
    // With edges at 2 and 39 and a text height of 15, centring gives a top of (41 - 15) >> 1 = 13
    // and a bottom of 28.
    switch (m_verticalAlignment) {
    case vaTop:
        break;
    case vaCenter:
        // Halved with the sign kept, so a caption taller than the panel stays centred on it.
        r.top = (r.top + r.bottom - textHeight) >> 1;
        r.bottom = r.top + textHeight;
        break;
    case vaBottom:
        // The extra 1 leaves a free row of pixels under the text: with a bottom of 39 and a height
        // of 15, it starts at 23.
        r.top = r.bottom - textHeight - 1;
        break;
    }
    painter.drawText(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), flags, m_caption);
}

void TMRPanel::drawFrame(QPainter& painter)
{
    const int frame = frameWidth();
    if (frame == 0)
        return;
    const QRect outer = rect();
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and height, so
    // both are reduced by 1 to stay inside the panel.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
    if (frame > 1) {
        const QColor band = toQColor(m_cBorderStyle == cbsDialog ? platform::clNavy : platform::clBtnFace);
        // For a frame of 4 this draws rings 1 and 2 in the band's colour, between the black ring 0
        // and the black ring 3 drawn afterwards.
        for (int i = 1; i < frame - 1; ++i) {
            painter.setPen(QPen(band, 0));
            painter.drawRect(outer.adjusted(i, i, -1 - i, -1 - i));
        }
        painter.setPen(QPen(Qt::black, 0));
        painter.drawRect(outer.adjusted(frame - 1, frame - 1, -frame, -frame));
    }
}

void TMRPanel::paintEvent(QPaintEvent*)
{
    {
        // The inner block ends this painter before OnPaint runs, so the handler can open its own;
        // a widget takes only one active painter at a time.
        QPainter painter(this);
        // The panel is not opaque: every repaint first erases it with its colour.
        painter.fillRect(rect(), toQColor(m_color));
        drawFrame(painter);
        // The drawing uses the control's full size from the client origin; what runs past the
        // client area is clipped.
        const int frame = frameWidth();
        // Set before the translation, so the clip is given in widget coordinates; after it the
        // same numbers would be shifted by the frame.
        painter.setClipRect(QRect(frame, frame, width() - 2 * frame, height() - 2 * frame));
        painter.translate(frame, frame);
        paintPanel(painter);
    }
    if (OnPaint)
        platform::guarded([this] { OnPaint(this); });
}

void TMRPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (OnResize)
        platform::guarded([this] { OnResize(this); });
}

void TMRPanel::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (OnMove)
        platform::guarded([this] { OnMove(this); });
}

void TMRPanel::mousePressEvent(QMouseEvent* event)
{
    // Stored before the handler runs. Pressing another button while the left one is held clears
    // it, so that press no longer ends in a click.
    m_pressed = event->button() == Qt::LeftButton;
    if (OnMouseDown) {
        const QPoint pos = event->position().toPoint();
        platform::guarded(
            [&] { OnMouseDown(this, platform::mouseButton(*event), platform::shiftState(*event), pos.x(), pos.y()); });
    }
}

void TMRPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint pos = event->position().toPoint();
        platform::guarded([&] { OnMouseMove(this, platform::shiftState(*event), pos.x(), pos.y()); });
    }
}

void TMRPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Relative to the whole widget, frame included, unlike the client coordinates OnNCHitTest
    // receives.
    const QPoint pos = event->position().toPoint();
    if (OnMouseUp) {
        platform::guarded(
            [&] { OnMouseUp(this, platform::mouseButton(*event), platform::shiftState(*event), pos.x(), pos.y()); });
    }
    // A click needs a left press on the panel and a left release inside it; dragging off before
    // letting go raises only OnMouseUp.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(pos);
    // Cleared before OnClick, so the press is already over if the handler runs its own event loop,
    // as a dialog does.
    m_pressed = false;
    if (click && OnClick)
        platform::guarded([this] { OnClick(this); });
}

void TMRPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this event in place of the second press. Handling it as a press raises OnMouseDown
    // again and lets the second release count as a click: the order is down, up, click, down,
    // double click, up, click.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        platform::guarded([this] { OnDblClick(this); });
}

}  // namespace controls
