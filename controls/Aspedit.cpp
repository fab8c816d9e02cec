// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Aspedit.h"

#include "platform/app/Application.h"

#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <limits>

namespace controls {
namespace {

// A line edit that keeps its number only as text: Value parses it afresh at each call and setValue
// writes it back through checkValue. Arrow clicks and the Up and Down keys meet in step, while
// other keys are filtered before the base class sees them. Typed text may therefore be outside the
// limits or no number at all until a step or the loss of focus corrects what it can.
constexpr int kArrowWidth = 15;

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Clicking an arrow must leave the focus in the text box; otherwise each click would run
    // focusOutEvent and end the typing.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

TASpinEdit::TASpinEdit(QWidget* parent)
    : platform::Aligned<QLineEdit>(parent), m_up(makeArrow(this, Qt::UpArrow, "upArrow")),
      m_down(makeArrow(this, Qt::DownArrow, "downArrow"))
{
    setText(QStringLiteral("0"));
    // Keeps the text clear of the arrows, which lie on top of the box's right edge.
    setTextMargins(0, 0, kArrowWidth, 0);
    resize(121, 24);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

std::int32_t TASpinEdit::Value() const
{
    bool ok = false;
    // An empty text, "1.5" or a number beyond 32 bits fails here and reads as MinValue. With
    // MinValue 5 and Increment 1, an up step on an empty box therefore shows 6.
    const int value = text().trimmed().toInt(&ok, 10);
    return ok ? value : m_minValue;
}

std::int32_t TASpinEdit::checkValue(std::int64_t value) const
{
    if (m_minValue != m_maxValue) {
        if (value < m_minValue)
            value = m_minValue;
        else if (value > m_maxValue)
            value = m_maxValue;
    }
    // Without limits a step past the ends of the 32-bit range stops there instead of wrapping.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

void TASpinEdit::setValue(std::int64_t value)
{
    setText(QString::number(checkValue(value)));
}

void TASpinEdit::step(std::int32_t direction)
{
    if (isReadOnly()) {
        platform::beep();
        return;
    }
    // The sum is made in 64 bits so that it cannot overflow before checkValue clamps it:
    // 2147483647 plus 1 arrives there as 2147483648.
    setValue(static_cast<std::int64_t>(Value()) + static_cast<std::int64_t>(direction) * m_increment);
}

bool TASpinEdit::isValidChar(QChar c) const
{
    if (c.isDigit() && c.unicode() < 128)
        return true;
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    if (QLocale::system().decimalPoint() == QString(c))
        return true;
    return c.unicode() < 32 && c.unicode() != 13;
}

void TASpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (enter || (!shortcut && typed.size() == 1 && !isValidChar(typed.at(0)))) {
        platform::beep();
        event->accept();
        return;
    }
    if (shortcut && !typed.isEmpty()) {
        // A key held with Ctrl, Alt or Meta is never text here: the box still gets its editing
        // keys (select all, undo, word moves), which go by key and modifiers, but nothing is
        // typed, and a key it has no use for goes on to the window.
        QKeyEvent untyped(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                          event->nativeVirtualKey(), event->nativeModifiers(), QString(), event->isAutoRepeat(),
                          static_cast<quint16>(event->count()));
        QLineEdit::keyPressEvent(&untyped);
        event->setAccepted(untyped.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TASpinEdit::focusOutEvent(QFocusEvent* event)
{
    const std::int32_t value = Value();
    // Text that is no number reads as MinValue, which already lies within ordered limits, so it
    // stays as typed; only a number outside them is rewritten.
    if (checkValue(value) != value)
        setValue(value);
    QLineEdit::focusOutEvent(event);
}

void TASpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    // The down arrow takes the odd pixel: a height of 25 gives 12 and 13.
    const int half = height() / 2;
    m_up->setGeometry(width() - kArrowWidth, 0, kArrowWidth, half);
    m_down->setGeometry(width() - kArrowWidth, half, kArrowWidth, height() - half);
}

}  // namespace controls
