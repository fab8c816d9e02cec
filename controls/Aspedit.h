// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TASpinEdit: the numeric spin edit, dockable to a side of its parent (Align). A text box with
// up and down arrows beside it:
// - Value reads the text as a signed 32-bit integer (MinValue when it is not one) without
//   changing the text; writing Value brings it into MinValue..MaxValue (no limits when the two
//   are equal) and shows it in decimal;
// - when the box loses the focus, a value outside the limits is written back, into them;
// - the arrows and the Up and Down keys step Value by Increment (a read-only box only beeps);
// - typing accepts digits, "+", "-", the locale's decimal separator and control characters other
//   than Enter; any other character is refused with a beep;
// - a key held with Ctrl, Alt or Meta types nothing (Shift alone is typing).
#include "platform/forms/Align.h"

#include <QLineEdit>
#include <cstdint>

class QToolButton;

namespace controls {

class TASpinEdit : public platform::Aligned<QLineEdit> {
    Q_OBJECT
public:
    explicit TASpinEdit(QWidget* parent = nullptr);

    std::int32_t MinValue() const { return m_minValue; }
    void setMinValue(std::int32_t value) { m_minValue = value; }
    std::int32_t MaxValue() const { return m_maxValue; }
    void setMaxValue(std::int32_t value) { m_maxValue = value; }
    std::int32_t Increment() const { return m_increment; }
    void setIncrement(std::int32_t value) { m_increment = value; }
    std::int32_t Value() const;
    void setValue(std::int64_t value);

    // The arrows beside the text.
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    // The value brought into the limits.
    std::int32_t checkValue(std::int64_t value) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(std::int32_t direction);
    bool isValidChar(QChar c) const;

    std::int32_t m_minValue = 0;
    std::int32_t m_maxValue = 0;
    std::int32_t m_increment = 1;
    QToolButton* m_up;
    QToolButton* m_down;
};

}  // namespace controls
