// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A spin button: an up arrow above a down arrow, each raising its event when
// clicked and again while held down. The Holder steps through its series with one.
#include "platform/forms/Align.h"
#include "platform/forms/Events.h"

#include <QWidget>

class QToolButton;

namespace grabwell {

class TSpinButton : public platform::Aligned<QWidget> {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent = nullptr);

    platform::TNotifyEvent OnUpClick;
    platform::TNotifyEvent OnDownClick;

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

}  // namespace grabwell
