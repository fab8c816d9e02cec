// SPDX-License-Identifier: GPL-3.0-or-later
#include "grabwell/SpinButton.h"

#include "platform/app/Application.h"

#include <QToolButton>

namespace grabwell {

namespace {

// Stacks two auto-repeating arrow buttons in one widget and passes their clicks on to OnUpClick
// and OnDownClick. A handler is looked up at each click, so it may be set, replaced or cleared at
// any time.
QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

TSpinButton::TSpinButton(QWidget* parent)
    : Aligned<QWidget>(parent), m_up(makeArrow(this, Qt::UpArrow, "up")), m_down(makeArrow(this, Qt::DownArrow, "down"))
{
    connect(m_up, &QToolButton::clicked, this, [this] {
        if (OnUpClick)
            platform::guarded([this] { OnUpClick(this); });
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        if (OnDownClick)
            platform::guarded([this] { OnDownClick(this); });
    });
}

void TSpinButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int upHeight = height() / 2;
    m_up->setGeometry(0, 0, width(), upHeight);
    // The down arrow takes the odd pixel: a height of 15 gives 7 above and 8 below, with no gap.
    m_down->setGeometry(0, upHeight, width(), height() - upHeight);
}

}  // namespace grabwell
