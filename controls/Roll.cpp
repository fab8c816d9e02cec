// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Roll.h"

#include "platform/app/Application.h"
#include "platform/forms/FocusFrame.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>

namespace controls {

using platform::toQColor;

namespace {

// The rolling list to assistive technology: a spin box whose value is the current item's
// position and whose name says the item ("<accessible name>: <item>"); increase rolls up (the
// next item), decrease rolls down.
class AccessibleRoll : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    // The cast in roll() relies on this constructor taking nothing but a TRoll.
    explicit AccessibleRoll(TRoll* roll) : QAccessibleWidget(roll, QAccessible::SpinBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base class, so the cast adjusts the pointer to that
        // base; returning plain this through the void pointer would give the caller the wrong
        // subobject.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // value() yields an empty string for a position outside the list, so an empty list or a
        // leftover index reads as no text.
        const QString current = roll()->Items().value(roll()->ItemIndex());
        if (t == QAccessible::Value)
            return current;
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? current : name + QStringLiteral(": ") + current;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        return QStringList{increaseAction(), decreaseAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == increaseAction())
            roll()->RollUp();
        else if (action == decreaseAction())
            roll()->RollDown();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == increaseAction())
            return {QStringLiteral("Up")};
        if (action == decreaseAction())
            return {QStringLiteral("Down")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    QVariant currentValue() const override { return static_cast<int>(roll()->ItemIndex()); }
    void setCurrentValue(const QVariant& value) override
    {
        // The position goes through the wrapping of setItemIndex(), which paints nothing itself,
        // hence the update() after it. Unlike the increase and decrease actions, this jumps to the
        // item without the animation.
        roll()->setItemIndex(value.toInt());
        roll()->update();
    }
    // An empty list gives 0 rather than -1, so the range never ends below its minimum.
    QVariant maximumValue() const override { return std::max(static_cast<int>(roll()->Items().size()) - 1, 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    TRoll* roll() const { return static_cast<TRoll*>(widget()); }
};

QAccessibleInterface* makeRollInterface(const QString&, QObject* object)
{
    if (auto* roll = qobject_cast<TRoll*>(object))
        return new AccessibleRoll(roll);
    // A null result tells Qt that this factory does not handle the object, and Qt goes on to its
    // other factories.
    return nullptr;
}

}  // namespace

TRoll::TRoll(QWidget* parent) : platform::Aligned<QWidget>(parent)
{
    // The control paints all of its area itself: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The static initialiser runs once, for the first TRoll made, so the factory is installed a
    // single time however many rolls exist.
    static const bool accessible = [] {
        QAccessible::installFactory(makeRollInterface);
        return true;
    }();
    static_cast<void>(accessible);
    m_font.font = QWidget::font();
    m_font.color = platform::clLime;
}

void TRoll::setItems(const QStringList& items)
{
    m_items = items;
}

// With five items, 4 gives neighbours 3 and 0, 5 becomes 0 and -1 becomes 4. An index further out
// is not reduced modulo the count: 7 also becomes 0. An empty list resets only the current index
// and leaves the neighbours as they were; item() copes with those. Nothing is repainted here.
void TRoll::setItemIndex(int index)
{
    const int count = static_cast<int>(m_items.size());
    if (count == 0) {
        m_itemIndex = 0;
        return;
    }
    if (index > count - 1 || index < 0)
        index = index < 0 ? count - 1 : 0;
    // Compared after wrapping, so a request that lands on the current position sends no
    // accessibility events, even if setItems() has put another string there.
    const bool changed = m_itemIndex != index;
    m_itemIndex = static_cast<std::int16_t>(index);
    m_nextIndex = static_cast<std::int16_t>(m_itemIndex == count - 1 ? 0 : m_itemIndex + 1);
    if (count < 2) {
        m_itemIndex = 0;
        m_prevIndex = 0;
    } else {
        m_prevIndex = static_cast<std::int16_t>(m_itemIndex == 0 ? count - 1 : m_itemIndex - 1);
    }
    // The events go out after all three indices are set, because a listener may read the value and
    // the name back from the roll at once.
    if (changed) {
        // Screen readers hear the new item: the list's value and its name both say it.
        QAccessibleValueChangeEvent value(this, static_cast<int>(m_itemIndex));
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent name(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&name);
    }
}

void TRoll::repaintNow()
{
    // Clearing the flag makes the paint draw the bands afresh with the new font or colours instead
    // of copying the last composed frame.
    m_showSurfaceOnly = false;
    repaint();
}

void TRoll::setFont(const platform::TextFont& font)
{
    m_font = font;
    QWidget::setFont(font.font);
    repaintNow();
}

void TRoll::setColor(platform::TColor color)
{
    m_color = color;
    repaintNow();
}

void TRoll::setText3d(bool on)
{
    m_text3d = on;
    repaintNow();
}

void TRoll::setText3dColor(platform::TColor color)
{
    m_text3dColor = color;
    repaintNow();
}

// Changes no state. RollUp() uses it to look one item past the next one, which is the item that
// enters the bottom band; with five items, 3 gives 4 and 4 gives 0.
std::int16_t TRoll::IndexAfter(std::int16_t index) const
{
    return static_cast<std::int16_t>(index + 1 == m_items.size() ? 0 : index + 1);
}

std::int16_t TRoll::IndexBefore(std::int16_t index) const
{
    if (m_items.size() < 2)
        return 0;
    return static_cast<std::int16_t>(index == 0 ? m_items.size() - 1 : index - 1);
}

QString TRoll::item(int index) const
{
    // An empty list, or indices left over from a longer one, show nothing rather than fail.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
}

void TRoll::prepareBands()
{
    // Each band is half the control high, and composeBands() later squeezes the outer two to a
    // quarter. The minimum of 1 avoids a null image, on which QPainter cannot draw.
    const int bandHeight = std::max(height() / 2, 1);
    const QSize size(std::max(width(), 1), bandHeight);
    for (QImage* band : {&m_topBand, &m_bottomBand, &m_middleBand}) {
        // Images are reallocated only when the size has changed, so a whole animation reuses the
        // same ones. Fresh pixels are undefined until drawBandText() fills the band.
        if (band->size() != size)
            *band = QImage(size, QImage::Format_RGB32);
    }
    if (m_surface.size() != QSize(std::max(width(), 1), std::max(height(), 1)))
        m_surface = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
}

// y is the vertical centre of the text within the band, not its baseline or top. A y near 0 or the
// band's height lets the band's edge cut the text in half, which the roll animation uses to slide
// items out and in.
void TRoll::drawBandText(QImage& band, const QString& text, int y)
{
    const QFontMetrics metrics(m_font.font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    QPainter painter(&band);
    painter.fillRect(QRect(0, 0, band.width(), band.height()), toQColor(m_color));
    painter.setFont(m_font.font);
    const int x = width() / 2 - textWidth / 2;
    const int top = y - textHeight / 2;
    // The second colour goes first, one pixel right and down, so that the main text covers all but
    // its edge. drawText() takes a baseline, hence the added ascent.
    if (m_text3d) {
        painter.setPen(toQColor(m_text3dColor));
        painter.drawText(x + 1, top + 1 + metrics.ascent(), text);
    }
    painter.setPen(toQColor(m_font.color));
    painter.drawText(x, top + metrics.ascent(), text);
}

void TRoll::composeBands()
{
    const int w = width();
    const int h = height();
    QPainter painter(&m_surface);
    painter.drawImage(QRect(0, 0, w, h / 4), m_topBand);
    painter.drawImage(QRect(0, (h / 4) * 3, w, h - (h / 4) * 3), m_bottomBand);
    // Drawn last and unscaled. At height 100 the bands meet exactly: 0-24, 25-74 and 75-99. At
    // height 103 the middle band is 51 rows from row 25 and must cover row 75, where the bottom
    // band begins.
    painter.drawImage(0, h / 4, m_middleBand);
}

void TRoll::showFrame()
{
    composeBands();
    m_showSurfaceOnly = true;
    // repaint() paints before it returns, so each step is seen; update() would merge the steps
    // into one later paint.
    repaint();
    // Reset here as well as in paintEvent(), since repaint() calls no paint event for a hidden
    // widget and the flag would otherwise make the next ordinary paint show an old frame.
    m_showSurfaceOnly = false;
}

void TRoll::paintEvent(QPaintEvent*)
{
    // An ordinary paint rebuilds the three bands at rest, with the text centred. During a roll
    // this is skipped, as it would overwrite the sliding frame.
    if (!m_showSurfaceOnly) {
        prepareBands();
        drawBandText(m_topBand, item(m_prevIndex), m_topBand.height() / 2);
        drawBandText(m_middleBand, item(m_itemIndex), m_middleBand.height() / 2);
        drawBandText(m_bottomBand, item(m_nextIndex), m_bottomBand.height() / 2);
        composeBands();
    }
    m_showSurfaceOnly = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface);
    // Drawn on the widget and not into m_surface, so the frame stays still while the bands roll
    // and leaves no trace in the image.
    if (platform::showsFocusFrame(this))
        platform::drawFocusFrame(painter, rect().adjusted(1, 1, -1, -1), toQColor(m_font.color));
}

void TRoll::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys on the numeric keypad carry KeypadModifier and count too. With Shift, Ctrl or Alt
    // held, the key goes on to QWidget.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            platform::showKeyboardCues(this);
            if (event->key() == Qt::Key_Up)
                RollUp();
            else
                RollDown();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TRoll::wheelEvent(QWheelEvent* event)
{
    // One roll for each notch (15 degrees) of the wheel, also when it comes in smaller steps.
    constexpr int kNotch = 120;
    m_wheelAngle += event->angleDelta().y();
    // The remainder is kept for the next event: three turns of 50 make 150, which rolls once and
    // leaves 30. Turning back first uses up what is left.
    while (m_wheelAngle >= kNotch) {
        m_wheelAngle -= kNotch;
        RollUp();
    }
    while (m_wheelAngle <= -kNotch) {
        m_wheelAngle += kNotch;
        RollDown();
    }
    event->accept();
}

void TRoll::focusInEvent(QFocusEvent* event)
{
    platform::focusChanged(this, *event);
    QWidget::focusInEvent(event);
}

void TRoll::focusOutEvent(QFocusEvent* event)
{
    platform::focusChanged(this, *event);
    QWidget::focusOutEvent(event);
}

void TRoll::RollUp()
{
    // Taken before the animation, while m_nextIndex still names the item about to become current.
    const std::int16_t after = IndexAfter(m_nextIndex);
    prepareBands();
    const int n = m_middleBand.height() / 2;
    // First half: the three resting texts move up until their centres reach the top edge. In a
    // band 50 high, n is 25 and the centre goes from 24 to 0.
    for (int i = 1; i <= n; ++i) {
        drawBandText(m_topBand, item(m_prevIndex), m_topBand.height() / 2 - i);
        drawBandText(m_middleBand, item(m_itemIndex), m_middleBand.height() / 2 - i);
        drawBandText(m_bottomBand, item(m_nextIndex), m_bottomBand.height() / 2 - i);
        showFrame();
    }
    // Second half: each band takes the item that follows its old one and brings it in from the
    // bottom edge, the centre going from 49 to 25 in a band 50 high, which is the resting place.
    for (int i = 1; i <= n; ++i) {
        drawBandText(m_topBand, item(m_itemIndex), m_topBand.height() - i);
        drawBandText(m_middleBand, item(m_nextIndex), m_middleBand.height() - i);
        drawBandText(m_bottomBand, item(after), m_bottomBand.height() - i);
        showFrame();
    }
    // The index moves only now, so listeners hear of the new item once the animation is over. The
    // last frame already shows it, so no repaint follows.
    setItemIndex(m_itemIndex + 1);
}

void TRoll::RollDown()
{
    // The item two places back, which enters the top band in the second half.
    const std::int16_t before = IndexBefore(m_prevIndex);
    prepareBands();
    const int n = m_middleBand.height() / 2;
    for (int i = 1; i <= n; ++i) {
        drawBandText(m_topBand, item(m_prevIndex), m_topBand.height() / 2 + i);
        drawBandText(m_middleBand, item(m_itemIndex), m_middleBand.height() / 2 + i);
        drawBandText(m_bottomBand, item(m_nextIndex), m_bottomBand.height() / 2 + i);
        showFrame();
    }
    // The mirror of RollUp(): the new texts come in from the top edge, their centres moving from 1
    // down to n, the middle of the band.
    for (int i = 1; i <= n; ++i) {
        drawBandText(m_topBand, item(before), i);
        drawBandText(m_middleBand, item(m_prevIndex), i);
        drawBandText(m_bottomBand, item(m_itemIndex), i);
        showFrame();
    }
    setItemIndex(m_itemIndex - 1);
}

void TRoll::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Pressing another button while the left one is held clears this, so the later left release is
    // no click.
    m_pressed = event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton) {
        // The roll runs to its end before OnMouseDown is called, so the handler already sees the
        // new ItemIndex.
        if (pos.y() < height() / 2)
            RollUp();
        else
            RollDown();
    }
    if (OnMouseDown) {
        platform::guarded(
            [&] { OnMouseDown(this, platform::mouseButton(*event), platform::shiftState(*event), pos.x(), pos.y()); });
    }
}

void TRoll::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (OnMouseUp) {
        platform::guarded(
            [&] { OnMouseUp(this, platform::mouseButton(*event), platform::shiftState(*event), pos.x(), pos.y()); });
    }
    // A click needs a left press and a left release inside the control; dragging out before
    // letting go cancels it, though the roll has already happened. OnMouseUp comes before OnClick.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(pos);
    m_pressed = false;
    if (click && OnClick)
        platform::guarded([this] { OnClick(this); });
}

}  // namespace controls
